// The job-run commands the Spark and Ray engines share: submit, detail,
// state, kill and the wait for a run's end, with what sets one engine apart
// given as data. Their lists are JobRunsList's.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/client.h"
#include "api/datas/base.h"
#include "api/datas/job_run.h"
#include "api/datas/json.h"
#include "common/credentials.h"
#include "common/error.h"
#include "common/quoted_body.h"
#include "common/record.h"
#include "common/render.h"
#include "console/message.h"
#include "console/property_table.h"
#include "console/service_text.h"
#include "engines/base_client.h"
#include "engines/commands/job_run_shown.h"
#include "engines/commands/job_run_table.h"
#include "engines/commands/job_runs_to_cancel.h"
#include "engines/commands/shown_call.h"
#include "engines/messages.h"
#include "engines/options/script_options.h"
#include "engines/outcome.h"
#include "engines/waiting/bounded_call.h"
#include "engines/waiting/deadline_read.h"
#include "engines/waiting/poll_waiter.h"
#include "engines/waiting/run_end.h"
#include "mlog/log.h"

namespace cirrun::engines {

/// Where one engine's job runs go on the wire.
struct JobRunWire {
  /// The actions a submit, a detail or state, a kill and a list are sent
  /// under.
  std::string_view start_action;
  std::string_view get_action;
  std::string_view cancel_action;
  std::string_view list_action;
  /// The job type of each run a kill names.
  const char* job_type;
  /// The release every submitted run asks for, whatever the settings name.
  const char* release_version;
};

/// What one engine's job-run commands write beyond what the engines do
/// alike. A text left nullptr is a line the engine does not write.
struct JobRunTexts {
  /// Logged at info level with the submit request, before it is sent.
  const char* start_request_log = nullptr;
  /// Whether a submit prints the reply body as received and, once the reply
  /// is judged, its "result:" line.
  bool submit_shows_reply = false;
  /// Logged at error level with the failure of a submit.
  const char* start_failed_log = nullptr;
  /// The label of the run's state in the submit table.
  const char* submit_state_label = nullptr;
  /// Logged at error level with the failure of a detail or state.
  const char* get_failed_log = nullptr;
  /// Logged at info level with the decoded detail reply, before it is
  /// judged.
  const char* detail_result_log = nullptr;
  /// Logged at info level with the ids and the failure of a kill.
  const char* kill_failed_log = nullptr;
  /// Logged at error level with the failure of a list.
  const char* list_failed_log = nullptr;
  /// What the command that waits for a run again (shown when a wait stops
  /// before the run's end) needs to name the engine.
  const char* resume_engine_option = "";
};

/// One engine's job runs: the records of what a submit sends (SubmitData
/// within StartRequest) and gets back (StartReply), and of the reply naming
/// one job run (JobRunReply); and as static members kWire and
/// kTexts (its JobRunWire and JobRunTexts), where the submission data sits
/// in a start request (kRequestSubmitData), in the run a start reply
/// returns (kStartedSubmitData) and in the run a read returns
/// (kRunSubmitData), kListed (the list in the Data of a list reply) and
/// kListColumns (the leading columns of its list, see JobRunsList).
template <class E>
concept JobRunEngine = requires {
  typename E::SubmitData;
  typename E::StartRequest;
  typename E::StartReply;
  typename E::JobRunReply;
  E::kWire;
  E::kTexts;
  E::kRequestSubmitData;
  E::kStartedSubmitData;
  E::kRunSubmitData;
  E::kListed;
  E::kListColumns;
};

namespace job_run_detail {

// The submission data as one JSON line, with the credentials the service
// echoes back masked. JSON escapes C0 controls but leaves DEL and the C1
// controls as they came: shown as service text.
template <class SubmitData>
void PrintSubmitParams(const SubmitData& data) {
  console::PrintServiceLine(kSubmitParamsLabel,
                            datas::ToJson(MaskSecrets(data)));
}

// The job run `id` of the settings' workspace, `watch` seeing the reply; a
// failure is logged here with get_failed_log. The request is abandoned when
// `cancel` becomes true.
template <JobRunEngine E>
Result<typename E::JobRunReply> FetchJobRun(
    const BaseClient& base, const std::string& id,
    const api::ReplyWatch<typename E::JobRunReply>& watch = {},
    const std::atomic<bool>* cancel = nullptr) {
  datas::GetJobRunRequest request;
  request.Base.WorkspaceId = base.Connection->WorkspaceId;
  request.JobRunId = id;
  auto reply = base.Client->template Call<typename E::JobRunReply>(
      E::kWire.get_action, request, watch, cancel);
  if constexpr (E::kTexts.get_failed_log != nullptr) {
    if (!reply.ok()) {
      mlog::Errorf(E::kTexts.get_failed_log, reply.error());
    }
  }
  return reply;
}

// Sends the cancel request of the runs `ids` names (see JobRunsToCancel);
// a failure is logged here with kill_failed_log. The request is abandoned
// when `cancel` becomes true.
template <JobRunEngine E>
Result<datas::HttpResponse> SendCancel(
    const BaseClient& base, const datas::CancelJobRunRequest& request,
    const std::string& ids, const std::atomic<bool>* cancel = nullptr) {
  auto reply = base.Client->template Call<datas::HttpResponse>(
      E::kWire.cancel_action, request, {}, cancel);
  if constexpr (E::kTexts.kill_failed_log != nullptr) {
    if (!reply.ok()) {
      // The API client has already logged the cause at error level; this
      // line ties it to the ids as the user gave them.
      mlog::Infof(E::kTexts.kill_failed_log, ids, reply.error());
    }
  }
  return reply;
}

// The cancel request of the runs `ids` names.
template <JobRunEngine E>
datas::CancelJobRunRequest CancelRequest(const BaseClient& base,
                                         const std::string& ids) {
  datas::CancelJobRunRequest request;
  request.Base.WorkspaceId = base.Connection->WorkspaceId;
  request.JobRunIds = JobRunsToCancel(ids, E::kWire.job_type);
  return request;
}

// Logs the decoded detail reply with detail_result_log.
template <JobRunEngine E>
void LogDetailResult(const typename E::JobRunReply& reply) {
  mlog::Infof(E::kTexts.detail_result_log, QuotedText(RenderValue(reply)));
}

}  // namespace job_run_detail

/// What a job-run reply says about the run's end.
template <class Reply>
RunReading ReadingOf(const Reply& reply) {
  return {reply.Data.State, reply.Data.EndTime, reply.Data.ErrorReason};
}

/// Reads the job run `id` for a wait: a reply that was refused after it
/// decoded ends the wait, any other failure may pass. However the wait
/// ends, a script learns the run as last read.
template <JobRunEngine E>
RunReader JobRunReader(const BaseClient& base, std::string id) {
  return [&base, id = std::move(id)](const std::atomic<bool>* cancel) {
    bool decoded = false;
    api::ReplyWatch<typename E::JobRunReply> watch;
    watch.decoded = [&decoded](const typename E::JobRunReply&) {
      decoded = true;
    };
    auto reply = job_run_detail::FetchJobRun<E>(base, id, watch, cancel);
    if (!reply.ok()) {
      return RunRead{decoded ? RunRead::Kind::kRefused : RunRead::Kind::kFailed,
                     {},
                     reply.error()};
    }
    return RunRead{RunRead::Kind::kRead,
                   ReadingOf(reply.value()),
                   {},
                   DocumentOf(base.Output, reply.value().Data)};
  };
}

/// A watch of the job run `id` that names the engine's resume command and
/// sends its lines where the run's output format puts them, with a status
/// line where that stream is a terminal. With
/// --cancel-on-exit in `script`, a wait that stops before the run's end
/// sends the cancel request of a kill for the run, within
/// kExitCancelBound, with no line of the kill's own.
template <JobRunEngine E>
RunEndWatch NewRunEndWatch(const BaseClient& base, const std::string& id,
                           const ScriptOptions& script) {
  // After a submit the id is the service's: shown as any service text is.
  const std::string shown_id = console::ShownServiceText(id);
  RunEndWatch watch(shown_id,
                    ResumeCommand(E::kTexts.resume_engine_option, shown_id),
                    WaitLinesFor(base.Output));
  if (const std::optional<console::Stream> stream =
          StatusLineStreamFor(base.Output)) {
    watch.new_status_line = [stream = *stream] {
      return std::make_unique<console::StatusLine>(stream);
    };
  }
  if (script.cancel_on_exit) {
    watch.cancel_run = [&base, id] {
      const datas::CancelJobRunRequest request =
          job_run_detail::CancelRequest<E>(base, id);
      return CallWithinBound(
          kExitCancelBound, [&](const std::atomic<bool>* cancel) {
            auto reply =
                job_run_detail::SendCancel<E>(base, request, id, cancel);
            return reply.error_or_ok();
          });
    };
  }
  return watch;
}

/// Waits for the end of the run `shown` names (see WaitForRunEnd), on the
/// client's clock, as `script` asks; the outcome is the action's, then the
/// wait's.
template <JobRunEngine E>
Outcome WaitForJobRunEnd(const BaseClient& base, JobRunShown shown,
                         const ScriptOptions& script) {
  RunEndWatch watch = NewRunEndWatch<E>(base, shown.id, script);
  if (shown.reading) {
    watch.NoteShown(*shown.reading);
  }
  watch.NoteSubmitted(std::move(shown.submitted_state));
  const WaitDeadline deadline(*base.Waiter, WaitTimeout(script));
  const Result<int> status = WaitForRunEnd(
      watch, ReadBefore(deadline, JobRunReader<E>(base, shown.id)),
      *base.Waiter, deadline);
  return OutcomeOfWait(std::move(shown.outcome), watch, status);
}

/// The outcome of `action` (a submit or a state of E's runs), followed by a
/// wait for the run's end when the command line's `script` asks for one.
template <JobRunEngine E>
Result<Outcome> ThenWaitIfAsked(const BaseClient& base,
                                const ScriptOptions& script,
                                Result<JobRunShown> action) {
  if (!action.ok()) {
    return action.error();
  }
  if (!script.wait) {
    return std::move(action).value().outcome;
  }
  return WaitForJobRunEnd<E>(base, std::move(action).value(), script);
}

/// Submits a job run of `data` with the settings' credentials, then prints
/// "作业提交成功, JobRunId: <id>", the run as a boxed table and the
/// submission data as JSON (credentials masked). Fails with the call's
/// error.
template <JobRunEngine E>
Result<JobRunShown> SubmitJobRun(const BaseClient& base,
                                 const typename E::SubmitData& data) {
  typename E::StartRequest request;
  base.SetWorkspaceAndKeys(request);
  request.ReleaseVersion = E::kWire.release_version;
  request.*E::kRequestSubmitData = data;
  if constexpr (E::kTexts.start_request_log != nullptr) {
    mlog::Infof(E::kTexts.start_request_log, RenderValue(request));
  }
  api::ReplyWatch<typename E::StartReply> watch;
  if constexpr (E::kTexts.submit_shows_reply) {
    watch.body = PrintReplyBody;
  }
  auto reply = base.Client->template Call<typename E::StartReply>(
      E::kWire.start_action, request, watch);
  if (!reply.ok()) {
    if constexpr (E::kTexts.start_failed_log != nullptr) {
      mlog::Errorf(E::kTexts.start_failed_log, reply.error());
    }
    return reply.error();
  }
  if constexpr (E::kTexts.submit_shows_reply) {
    console::PrintServiceLine(kResultLabel,
                              QuotedText(RenderValue(reply.value())));
  }
  const auto& run = reply.value().Data;
  console::Green(kSubmitSucceeded, console::ShownServiceText(run.JobRunId));
  console::PropertyTable table(console::TableStyle::kBoxed);
  table.AppendRow(kLabelJobRunId, run.JobRunId);
  table.AppendRow(kLabelJobName, run.Name);
  table.AppendRow(kLabelWorkSpace, run.WorkspaceId);
  table.AppendRow(kLabelWebUi, run.WebUI);
  if constexpr (E::kTexts.submit_state_label != nullptr) {
    table.AppendRow(E::kTexts.submit_state_label, run.State);
  }
  table.Print();
  job_run_detail::PrintSubmitParams(run.*E::kStartedSubmitData);
  return JobRunShown{Succeeded(base.Output, run), run.JobRunId, std::nullopt,
                     run.State};
}

/// Prints "Detail JobRunId: 【<id>】" (before the request, so a failure still
/// names the run), then the run as a borderless table and its submission
/// data as JSON. Fails with the call's error.
template <JobRunEngine E>
Result<Outcome> ShowJobRun(const BaseClient& base, const std::string& id) {
  console::Printf(kDetailJobRun, id);
  using Reply = typename E::JobRunReply;
  api::ReplyWatch<Reply> watch;
  if constexpr (E::kTexts.detail_result_log != nullptr) {
    watch.decoded = job_run_detail::LogDetailResult<E>;
  }
  auto reply = job_run_detail::FetchJobRun<E>(base, id, watch);
  if (!reply.ok()) {
    return reply.error();
  }
  const auto& run = reply.value().Data;
  PrintJobRunTable(run);
  job_run_detail::PrintSubmitParams(run.*E::kRunSubmitData);
  return Succeeded(base.Output, run);
}

/// Prints "Get JobRunId: 【<id>】 Status: 【<state>】" in green. Fails with
/// the call's error.
template <JobRunEngine E>
Result<JobRunShown> ShowJobRunState(const BaseClient& base,
                                    const std::string& id) {
  auto reply = job_run_detail::FetchJobRun<E>(base, id);
  if (!reply.ok()) {
    return reply.error();
  }
  const auto& run = reply.value().Data;
  console::Green(kJobRunStatus, id, console::ShownServiceText(run.State));
  return JobRunShown{
      Succeeded(base.Output, run), id, ReadingOf(reply.value()), {}};
}

/// Cancels the runs `ids` names (split at every ",", see JobRunsToCancel)
/// and prints "Kill JobRunId: 【<ids>】 Success" in green. Fails with the
/// call's error. In JSON mode the document lists the ids the request named
/// (KilledJobRuns).
template <JobRunEngine E>
Result<Outcome> KillJobRuns(const BaseClient& base, const std::string& ids) {
  const datas::CancelJobRunRequest request =
      job_run_detail::CancelRequest<E>(base, ids);
  auto reply = job_run_detail::SendCancel<E>(base, request, ids);
  if (!reply.ok()) {
    return reply.error();
  }
  console::Green(kKillSucceeded, ids);
  return Succeeded(base.Output, KilledJobRunsOf(*request.JobRunIds));
}

}  // namespace cirrun::engines
