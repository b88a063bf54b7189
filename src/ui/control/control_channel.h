// The road of control-channel requests into the interface: connection threads send
// `ControlRequest`s through a `RequestSender`; the interface thread drains the one
// `RequestReceiver` every frame and answers each request through its own one-shot reply
// channel. Senders and receiver may live on any threads; the queue is locked inside.
#pragma once

#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "base/json.h"

namespace ui::control {

// The sending end of a one-shot reply channel; copies share it. The first value sent wins;
// when every copy is gone unsent, the waiting side sees the channel closed.
class ReplySender {
 public:
  ReplySender() = default;
  explicit ReplySender(std::shared_ptr<std::promise<base::Json>> promise) : promise_(std::move(promise)) {}
  // False when a value was already sent or there is no channel.
  bool send(base::Json value) const;

 private:
  std::shared_ptr<std::promise<base::Json>> promise_;
  std::shared_ptr<std::once_flag> sent_ = std::make_shared<std::once_flag>();
};

// The waiting end: the value, or none when it did not come in time or the sender was dropped.
class ReplyReceiver {
 public:
  explicit ReplyReceiver(std::future<base::Json> future) : future_(std::move(future)) {}
  std::optional<base::Json> wait_for(std::chrono::milliseconds limit);

 private:
  std::future<base::Json> future_;
};

std::pair<ReplySender, ReplyReceiver> make_reply_channel();

struct ControlRequest {
  std::string method;
  base::Json params;
  ReplySender reply;
};

struct RequestQueueState {
  std::mutex mutex;
  std::deque<ControlRequest> queue;
  bool receiver_alive = true;
};

class RequestSender {
 public:
  explicit RequestSender(std::shared_ptr<RequestQueueState> state) : state_(std::move(state)) {}
  // False when the receiver is gone; the request is then dropped.
  bool send(ControlRequest request) const;

 private:
  std::shared_ptr<RequestQueueState> state_;
};

class RequestReceiver {
 public:
  explicit RequestReceiver(std::shared_ptr<RequestQueueState> state) : state_(std::move(state)) {}
  RequestReceiver(RequestReceiver&&) = default;
  RequestReceiver& operator=(RequestReceiver&& other) noexcept;
  RequestReceiver(const RequestReceiver&) = delete;
  RequestReceiver& operator=(const RequestReceiver&) = delete;
  ~RequestReceiver();
  // The oldest queued request without waiting; none when the queue is empty.
  std::optional<ControlRequest> try_receive();

 private:
  void close();
  std::shared_ptr<RequestQueueState> state_;
};

std::pair<RequestSender, RequestReceiver> make_request_queue();

}  // namespace ui::control
