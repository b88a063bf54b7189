// Many files converted in one call: the inputs planned into jobs (folders walked, outputs named,
// clashes and existing files skipped), the jobs run side by side on worker threads, each file
// read, written and told of as it is done, and a progress line kept on a terminal.
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "base/json_text.h"
#include "convert.h"
#include "engine/io.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using engine::session::Session;

enum class JobStatus { Converted, Failed, Skipped };
constexpr std::string_view status_name(JobStatus status) {
  switch (status) {
    case JobStatus::Converted: return "converted";
    case JobStatus::Failed: return "failed";
    case JobStatus::Skipped: return "skipped";
  }
  return "";
}

struct Job {
  std::string input;
  fs::path output;
  // Why the job does not run (it is failed or skipped before it starts); empty: it runs.
  std::string problem;
  JobStatus planned = JobStatus::Converted;
};

struct Done {
  JobStatus status = JobStatus::Converted;
  std::string error;  // why it failed or was skipped
  std::vector<std::string> reader_warnings;
  std::vector<std::string> writer_warnings;
  std::optional<std::uint64_t> pages;
  std::uint64_t milliseconds = 0;
};

// The name a file of the format gets: the input's name with the format's extension.
fs::path output_name(const fs::path& input, std::string_view ext) {
  fs::path name = input.filename();
  name.replace_extension(std::string(".").append(ext));
  return name;
}

// The path a clash is known by: two spellings of one file are one.
std::string clash_key(const fs::path& path) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return (ec ? path.lexically_normal() : canonical).string();
}

// The files of a folder that a reader of the program reads, in name order, leaving out those
// under `skip` (the folder the outputs go to).
std::vector<fs::path> readable_files(const Services& services, const fs::path& folder, const std::string& skip) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const engine::io::FileFormat* format =
        engine::io::file_format(*services.codecs, engine::io::extension_of(it->path().filename().string()));
    if (format == nullptr || format->read == nullptr) continue;
    if (!skip.empty() && clash_key(it->path()).starts_with(skip)) continue;
    files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The jobs of the call's inputs in order, with what stops any of them from running.
std::vector<Job> plan(const Services& services, const BatchCall& call) {
  std::vector<Job> jobs;
  const std::string outdir_key = call.outdir ? clash_key(*call.outdir) + "/" : std::string();
  for (const std::string& given : call.inputs) {
    const fs::path input(given);
    std::error_code ec;
    if (!fs::is_directory(input, ec)) {
      const fs::path folder = call.outdir ? *call.outdir : input.parent_path();
      jobs.push_back({given, folder / output_name(input, call.to), {}, JobStatus::Converted});
      continue;
    }
    if (!call.recursive) {
      jobs.push_back({given, {}, "is a folder (--recursive converts the files in it)", JobStatus::Failed});
      continue;
    }
    for (const fs::path& file : readable_files(services, input, outdir_key)) {
      const fs::path folder = call.outdir ? *call.outdir / file.parent_path().lexically_relative(input) : file.parent_path();
      jobs.push_back({file.string(), folder / output_name(file, call.to), {}, JobStatus::Converted});
    }
  }
  // Two inputs that would write one file, an input that would be replaced by its own output,
  // an output there already.
  std::map<std::string, std::string> writers;
  for (Job& job : jobs) {
    if (!job.problem.empty()) continue;
    const std::string key = clash_key(job.output);
    if (key == clash_key(job.input)) {
      job.problem = "it would be written over itself";
      job.planned = JobStatus::Skipped;
    } else if (const auto [at, first] = writers.try_emplace(key, job.input); !first) {
      job.problem = fmt::format("{} would be written from {} too", job.output.string(), at->second);
      job.planned = JobStatus::Skipped;
    } else if (std::error_code ec; !call.overwrite && fs::symlink_status(job.output, ec).type() != fs::file_type::not_found) {
      job.problem = fmt::format("{} exists (--overwrite replaces it)", job.output.string());
      job.planned = JobStatus::Skipped;
    }
  }
  return jobs;
}

std::vector<std::string> strings_of(const base::Json& reply, std::string_view key) {
  std::vector<std::string> out;
  const auto list = reply.find(key);
  if (list == reply.end() || !list->is_array()) return out;
  for (const base::Json& item : *list) {
    if (item.is_string()) out.push_back(item.get<std::string>());
  }
  return out;
}

// One file read and written, as `convert IN OUT` would, on this thread; its failures come back
// as values, whatever gave out on the way.
Done run_job(const Services& services, const Job& job) {
  Done done;
  const auto start = Clock::now();
  const auto failed = [&](std::string text) {
    done.status = JobStatus::Failed;
    done.error = std::move(text);
  };
  try {
    std::error_code ec;
    if (const fs::path folder = job.output.parent_path(); !folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
      failed(fmt::format("{}: {}", job.output.parent_path().string(), ec.message()));
    } else if (base::Result<engine::io::OpenedFile> opened =
                   engine::io::open_path(*services.codecs, fs::path(job.input), std::nullopt);
               !opened) {
      failed(std::move(opened.error().text));
    } else {
      done.reader_warnings = std::move(opened->warnings);
      Session s(std::move(opened->doc), services);
      s.path = fs::path(job.input);
      base::Json params = base::Json{{"path", job.output.string()}};
      const bool picture = is_page_picture(services, job.output.string());
      if (picture) params["page"] = base::json_u64(1);
      engine::session::Reply reply = s.execute(picture ? "file.exportPng" : "file.save", params);
      if (!reply) {
        failed(reply.error().fmt());
      } else {
        done.writer_warnings = strings_of(*reply, "warnings");
        if (const auto pages = reply->find("pages"); pages != reply->end() && pages->is_number_unsigned()) {
          done.pages = pages->get<std::uint64_t>();
        } else if (picture) {
          done.pages = 1;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    failed("not enough memory to convert it");
  } catch (const std::exception& e) {
    failed(e.what());
  }
  done.milliseconds =
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  return done;
}

std::string clock_text(std::chrono::seconds seconds) {
  const long long s = seconds.count();
  if (s >= 3600) return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
  return fmt::format("{}:{:02}", s / 60, s % 60);
}

// What the call's files came to, told as each is done: failures and skips named with their
// reason, warnings, the files written (on a pipe) or one progress line (on a terminal), and
// the JSON lines. One thread at a time.
class Report {
 public:
  Report(const BatchCall& call, std::size_t total, std::ostream& out, std::ostream& err, bool progress)
      : call_(call), total_(total), out_(out), err_(err), progress_(progress), start_(Clock::now()) {}

  void tell(const Job& job, const Done& done) {
    const std::lock_guard lock(mutex_);
    clear_progress();
    ++finished_;
    if (done.status != JobStatus::Converted) ++not_converted_;
    if (done.status == JobStatus::Failed) ++failed_;
    for (const std::string& warning : done.reader_warnings) err_ << job.input << ": " << warning << '\n';
    for (const std::string& warning : done.writer_warnings) err_ << job.output.string() << ": " << warning << '\n';
    if (done.status != JobStatus::Converted) {
      // A reader's message that names the file already is not named again.
      const bool named = done.error.starts_with(job.input + ": ");
      err_ << "scrivano-cli: " << (named ? "" : job.input + ": ") << (done.status == JobStatus::Skipped ? "skipped: " : "")
           << done.error << '\n';
    } else if (!progress_ && !call_.quiet) {
      err_ << "wrote " << job.output.string() << '\n';
    }
    if (call_.json) {
      base::Json line{{"input", job.input},
                      {"output", job.output.string()},
                      {"status", std::string(status_name(done.status))},
                      {"pages", done.pages ? base::json_u64(*done.pages) : base::Json(nullptr)},
                      {"milliseconds", base::json_u64(done.milliseconds)},
                      {"warnings", base::Json::array()}};
      for (const auto* list : {&done.reader_warnings, &done.writer_warnings}) {
        for (const std::string& warning : *list) line["warnings"].push_back(warning);
      }
      if (done.status != JobStatus::Converted) line["error"] = done.error;
      out_ << base::to_compact(line) << '\n';
      out_.flush();
    }
    draw_progress();
    err_.flush();
  }

  // The progress line drawn again (for its clock), and once more at the end with a line feed.
  void tick(bool last) {
    const std::lock_guard lock(mutex_);
    if (!progress_) return;
    clear_progress();
    draw_progress();
    if (last) err_ << '\n';
    err_.flush();
  }

  std::size_t not_converted() const {
    const std::lock_guard lock(mutex_);
    return not_converted_;
  }

 private:
  void clear_progress() {
    if (progress_ && drawn_) err_ << "\r\x1b[K";
  }

  void draw_progress() {
    if (!progress_) return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start_);
    std::string line = fmt::format("{} of {} files", finished_, total_);
    if (failed_ > 0) line += fmt::format(", {} failed", failed_);
    line += ", " + clock_text(elapsed) + " elapsed";
    if (finished_ > 0 && finished_ < total_) {
      const auto left = std::chrono::duration_cast<std::chrono::seconds>(
          (Clock::now() - start_) * static_cast<double>(total_ - finished_) / static_cast<double>(finished_));
      line += ", about " + clock_text(left) + " left";
    }
    err_ << line;
    drawn_ = true;
  }

  const BatchCall& call_;
  const std::size_t total_;
  std::ostream& out_;
  std::ostream& err_;
  const bool progress_;
  const Clock::time_point start_;
  mutable std::mutex mutex_;
  std::size_t finished_ = 0;
  std::size_t failed_ = 0;
  std::size_t not_converted_ = 0;
  bool drawn_ = false;
};

}  // namespace

base::Status convert_batch(const Services& services, const BatchCall& call, std::ostream& out, std::ostream& err,
                           bool progress) {
  if (call.outdir) {
    std::error_code ec;
    fs::create_directories(*call.outdir, ec);
    if (ec || !fs::is_directory(*call.outdir, ec)) {
      return base::fail(fmt::format("convert: {}: {}", call.outdir->string(), ec ? ec.message() : "is not a folder"));
    }
  }
  const std::vector<Job> jobs = plan(services, call);
  if (jobs.empty()) return base::fail("convert: the folders hold no file this program reads");
  Report report(call, jobs.size(), out, err, progress);
  report.tick(false);

  std::vector<const Job*> runs;
  for (const Job& job : jobs) {
    if (job.problem.empty()) {
      runs.push_back(&job);
    } else {
      Done planned;
      planned.status = job.planned;
      planned.error = job.problem;
      report.tell(job, planned);
    }
  }
  // Each worker converts one file at a time; a file's own parallel work (reading, layout, PDF
  // pages) shares the pool with the others, and a worker waiting for it runs only that file's
  // tasks, so that what a reader or writer keeps per thread stays with its file.
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> left{runs.size()};
  std::mutex wake_mutex;
  std::condition_variable wake;
  const auto work = [&] {
    for (std::size_t i = next++; i < runs.size(); i = next++) {
      const Done done = tbb::this_task_arena::isolate([&] { return run_job(services, *runs[i]); });
      report.tell(*runs[i], done);
      if (--left == 0) {
        const std::lock_guard lock(wake_mutex);
        wake.notify_all();
      }
    }
  };
  std::vector<std::jthread> workers;
  const std::size_t count = std::min<std::size_t>(call.jobs, runs.size());
  workers.reserve(count);
  for (std::size_t k = 0; k < count; ++k) workers.emplace_back(work);
  {
    std::unique_lock lock(wake_mutex);
    while (left.load() > 0) {
      wake.wait_for(lock, std::chrono::milliseconds(500));
      lock.unlock();
      report.tick(false);
      lock.lock();
    }
  }
  workers.clear();
  report.tick(true);

  if (const std::size_t missed = report.not_converted(); missed > 0) {
    return base::fail(fmt::format("convert: {} of {} files not converted", missed, jobs.size()));
  }
  return {};
}

}  // namespace cli
