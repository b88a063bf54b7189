/*
 * Carries requests to the interface thread and at most one reply back for each. A request travels
 * through a mutex-guarded deque that both ends share, and its ReplySender travels inside it. Once
 * the last copy of that sender is destroyed unsent, the promise breaks and wait_for returns none.
 */
#include "ui/control/control_channel.h"

namespace ui::control {

bool ReplySender::send(base::Json value) const {
  if (!promise_) return false;
  bool sent = false;
  std::call_once(*sent_, [&] {
    promise_->set_value(std::move(value));
    sent = true;
  });
  return sent;
}

std::optional<base::Json> ReplyReceiver::wait_for(std::chrono::milliseconds limit) {
  if (!future_.valid()) return std::nullopt;
  if (future_.wait_for(limit) != std::future_status::ready) return std::nullopt;
  try {
    // get() uses up the future, so a later call returns none, whereas a call that timed out may be
    // repeated.
    return future_.get();
  } catch (const std::future_error&) {
    return std::nullopt;  // every sender was dropped unsent
  }
}

std::pair<ReplySender, ReplyReceiver> make_reply_channel() {
  auto promise = std::make_shared<std::promise<base::Json>>();
  ReplyReceiver receiver(promise->get_future());
  return {ReplySender(std::move(promise)), std::move(receiver)};
}

bool RequestSender::send(ControlRequest request) const {
  // Testing receiver_alive and queueing under one lock keeps a request from slipping in after
  // close() has cleared the queue.
  const std::lock_guard lock(state_->mutex);
  if (!state_->receiver_alive) return false;
  state_->queue.push_back(std::move(request));
  return true;
}

RequestReceiver& RequestReceiver::operator=(RequestReceiver&& other) noexcept {
  if (this != &other) {
    // Without this, senders to the old queue would still see a living receiver.
    close();
    state_ = std::move(other.state_);
  }
  return *this;
}

RequestReceiver::~RequestReceiver() { close(); }

void RequestReceiver::close() {
  if (!state_) return;
  const std::lock_guard lock(state_->mutex);
  state_->receiver_alive = false;
  state_->queue.clear();  // their reply senders go, and the waiting connections stop waiting
}

std::optional<ControlRequest> RequestReceiver::try_receive() {
  if (!state_) return std::nullopt;
  const std::lock_guard lock(state_->mutex);
  if (state_->queue.empty()) return std::nullopt;
  ControlRequest request = std::move(state_->queue.front());
  state_->queue.pop_front();
  return request;
}

std::pair<RequestSender, RequestReceiver> make_request_queue() {
  auto state = std::make_shared<RequestQueueState>();
  return {RequestSender(state), RequestReceiver(state)};
}

}  // namespace ui::control
