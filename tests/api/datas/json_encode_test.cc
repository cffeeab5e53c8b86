// The JSON writer: escaping, omit rules, null versus empty, and whole
// request bodies as the service receives them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "api/datas/base.h"
#include "api/datas/job_run.h"
#include "api/datas/json.h"
#include "api/datas/juice_fs.h"
#include "api/datas/juice_fs_sync.h"
#include "api/datas/spark_submit.h"

namespace cirrun::datas {
namespace {

// A record with a single field, so that each escaping case can be wrapped in the same {"S":...}
// text.
struct Text {
  std::string S;
  static constexpr auto Fields() {
    return std::make_tuple(Field("S", &Text::S));
  }
};

TEST(ToJsonTest, EscapesStrings) {
  struct Case {
    const char* name;
    std::string input;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"plain", "abc", R"("abc")"},
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"named controls", "\n\r\t", R"("\n\r\t")"},
      {"other controls", std::string("\x00\x01\b\f\x1b\x1f", 6),
       R"("\u0000\u0001\u0008\u000c\u001b\u001f")"},
      {"DEL and slash stay", "\x7f/", "\"\x7f/\""},
      {"html characters", "<a&b>", R"("\u003ca\u0026b\u003e")"},
      {"line and paragraph separators", "a\u2028b\u2029c",
       R"("a\u2028b\u2029c")"},
      {"valid multi-byte kept", "é中😀\uFFFD", "\"é中😀\uFFFD\""},
      {"stray continuation", "a\x80z", R"("a\ufffdz")"},
      {"byte never in UTF-8", "\xff", R"("\ufffd")"},
      {"overlong two bytes", "\xc0\xaf", R"("\ufffd\ufffd")"},
      {"overlong three bytes", "\xe0\x80\xaf", R"("\ufffd\ufffd\ufffd")"},
      {"surrogate", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},
      {"cut short inside", "\xe4\xb8z", R"("\ufffd\ufffdz")"},
      {"cut short at end", "a\xc3", R"("a\ufffd")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each wanted text brings its own quotes, so only the key and the braces are added here.
    EXPECT_EQ(ToJson(Text{c.input}), "{\"S\":" + c.want + "}");
  }
}

// Neither field has an omit mark, so once an Inner is written both of its keys appear, with "" and
// null for what was not filled.
struct Inner {
  std::string Id;
  Strings Tags;
  static constexpr auto Fields() {
    return std::make_tuple(Field("Id", &Inner::Id),
                           Field("Tags", &Inner::Tags));
  }
};

// One field of each kind marked omit-empty, then the same kinds written
// always.
struct Sample {
  std::string Text;
  int64_t Number = 0;
  bool Flag = false;
  Strings List;
  MapDb Map;
  Inner Nested;
  Strings PlainList;
  MapDb PlainMap;
  Inner PlainNested;
  Slice<Inner> Rows;

  static constexpr auto Fields() {
    // Shared by the first six entries. The four after them take the default kind, so one record
    // shows both rules for a list, a map and a nested record.
    constexpr auto kOmit = FieldKind::kOmitEmpty;
    return std::make_tuple(
        Field("Text", &Sample::Text, kOmit),
        Field("Number", &Sample::Number, kOmit),
        Field("Flag", &Sample::Flag, kOmit),
        Field("List", &Sample::List, kOmit), Field("Map", &Sample::Map, kOmit),
        KeyedField("Nested", "nested", &Sample::Nested, kOmit),
        Field("PlainList", &Sample::PlainList),
        Field("PlainMap", &Sample::PlainMap),
        Field("PlainNested", &Sample::PlainNested),
        Field("Rows", &Sample::Rows));
  }
};

TEST(ToJsonTest, OmitsEmptyFieldsAndWritesNeverFilledAsNull) {
  struct Case {
    const char* name;
    Sample input;
    std::string want;
  };
  // Each container is now present with no elements. For a field with the omit mark that counts as
  // empty and drops the key; a field without it writes [] or {} where an untouched one writes
  // null.
  Sample empty_containers;
  empty_containers.List.emplace();
  empty_containers.Map.emplace();
  // Nested holds only an empty Id and an empty list, and the wanted text has no "nested" key: a
  // record counts as empty when its fields do, even if a list in it is present.
  empty_containers.Nested.Tags.emplace();
  empty_containers.PlainList.emplace();
  empty_containers.PlainMap.emplace();
  empty_containers.PlainNested.Tags.emplace();
  empty_containers.Rows.emplace();

  Sample filled;
  filled.Text = "t";
  filled.Number = -5;
  filled.Flag = true;
  filled.List = {{"a", "b"}};
  filled.Map = {{{"b", "2"}, {"a", "1"}, {"B", "3"}, {"é", "4"}, {"<", "&"}}};
  // One tag is enough to bring the whole nested record back, its empty Id included.
  filled.Nested.Tags = {{"x"}};
  // One empty string is still an element, so the list is written as [""] and not as [].
  filled.PlainList = {{""}};
  // Rows hold records with a list that was never filled, so the null rule must also apply inside
  // the elements of an array.
  filled.Rows = {{Inner{"r1", std::nullopt}, Inner{}}};

  const std::vector<Case> cases = {
      {"all empty", Sample{},
       R"({"PlainList":null,"PlainMap":null,)"
       R"("PlainNested":{"Id":"","Tags":null},"Rows":null})"},
      {"empty containers count as empty for omit, [] and {} otherwise",
       empty_containers,
       R"({"PlainList":[],"PlainMap":{},)"
       R"("PlainNested":{"Id":"","Tags":[]},"Rows":[]})"},
      {"filled", filled,
       R"({"Text":"t","Number":-5,"Flag":true,"List":["a","b"],)"
       R"("Map":{"\u003c":"\u0026","B":"3","a":"1","b":"2","é":"4"},)"
       R"("nested":{"Id":"","Tags":["x"]},"PlainList":[""],"PlainMap":null,)"
       R"("PlainNested":{"Id":"","Tags":null},)"
       R"("Rows":[{"Id":"r1","Tags":null},{"Id":"","Tags":null}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToJson(c.input), c.want);
  }
}

TEST(ToJsonTest, LeavesOutEmptyDataOfAReply) {
  HttpResponse reply;
  reply.Code = 404;
  // Code, Message and RequestId are written even when empty, while a Data with nothing in it loses
  // its key.
  EXPECT_EQ(ToJson(reply), R"({"Code":404,"Message":"","RequestId":""})");
  // A single filled field makes Data appear, and only that field is written inside it.
  reply.Data.JobRunId = "jr-1";
  EXPECT_EQ(
      ToJson(reply),
      R"({"Code":404,"Message":"","RequestId":"","Data":{"JobRunId":"jr-1"}})");
}

template <Record R>
RequestBody<R> Body(const char* action, const char* region, R request) {
  // The wanted texts show the envelope's keys and the request's keys side by side in one object,
  // envelope first. The action is passed in because it can't be derived from the type:
  // CreateJuiceFsSyncJobRequest goes out as "CreateJuiceFsJob".
  RequestBody<R> body;
  body.Envelope = {action, kApiVersion, region};
  body.Request = std::move(request);
  return body;
}

TEST(ToJsonTest, WritesWholeRequestBodies) {
  DeleteJuiceFsRequest remove;
  remove.Base.WorkspaceId = "ws-1";
  remove.JuiceFsId = "jfs-1";

  CreateJuiceFsSyncJobRequest sync_minimal;
  sync_minimal.Base.WorkspaceId = "ws-1";
  sync_minimal.AccessKeyId = "ak";
  sync_minimal.AccessKeySecret = "sk";
  sync_minimal.JuiceFsName = "vol";
  sync_minimal.JuiceFsToken = "tok";
  sync_minimal.QvsUrl = "bucket/path/";

  // Copied after the minimal request is complete, so the two differ only in the five settings
  // below. When unset, the path and the two Qvs keys vanish from the body, but ToQvs and WorkerNum
  // are still written as false and 0.
  CreateJuiceFsSyncJobRequest sync_full = sync_minimal;
  sync_full.JuiceFsPath = "/data";
  sync_full.QvsAccessKeyId = "qak";
  sync_full.QvsAccessKeySecret = "qsk";
  sync_full.ToQvs = true;
  sync_full.WorkerNum = 4;

  // Neither list request sets a result count. The two types treat the resulting 0 differently: the
  // job-run list leaves the key out and the sync-job list writes "MaxResults":0.
  ListJobRunsRequest list_runs;
  list_runs.Base.WorkspaceId = "ws-1";
  ListJuiceFsSyncJobRequest list_sync;
  list_sync.Base.WorkspaceId = "ws-1";

  StartJobRunRequest start;
  start.Base.WorkspaceId = "ws-1";
  start.AccessKeyId = "ak";
  start.AccessKeySecret = "sk";
  start.ReleaseVersion = "esr-4";
  start.SparkSubmitData.Name = "pi";
  start.SparkSubmitData.SparkDriverCores = 1;
  start.SparkSubmitData.Class = "org.example.Pi";
  start.SparkSubmitData.AppResource = "qvs://b/pi.jar";
  start.SparkSubmitData.ExtraArgs = {{"100"}};
  // Makes Params present but empty, so it is written as {}. Conf is left alone and gives null,
  // which puts both forms into one body.
  start.SparkSubmitData.Params.emplace();

  struct Case {
    const char* name;
    std::string got;
    std::string want;
  };
  // The bodies are compared as whole strings, so key order counts as well as content. Credentials
  // are wanted in clear text here, since this is what goes to the service. The last case passes an
  // empty region, and its envelope then has no "Region" key.
  const std::vector<Case> cases = {
      {"delete volume", ToJson(Body("DeleteJuiceFs", "cn-north-1", remove)),
       R"({"Action":"DeleteJuiceFs","Version":"2024-08-14",)"
       R"("Region":"cn-north-1","WorkspaceId":"ws-1","JuiceFsId":"jfs-1"})"},
      {"sync job without optional keys",
       ToJson(Body("CreateJuiceFsJob", "cn-north-1", sync_minimal)),
       R"({"Action":"CreateJuiceFsJob","Version":"2024-08-14",)"
       R"("Region":"cn-north-1","WorkspaceId":"ws-1","AccessKeyId":"ak",)"
       R"("AccessKeySecret":"sk","JuiceFsName":"vol","JuiceFsToken":"tok",)"
       R"("QvsUrl":"bucket/path/","ToQvs":false,"WorkerNum":0,)"
       R"("WorkerCpu":0,"WorkerMem":0})"},
      {"sync job with every key",
       ToJson(Body("CreateJuiceFsJob", "cn-north-1", sync_full)),
       R"({"Action":"CreateJuiceFsJob","Version":"2024-08-14",)"
       R"("Region":"cn-north-1","WorkspaceId":"ws-1","AccessKeyId":"ak",)"
       R"("AccessKeySecret":"sk","JuiceFsName":"vol","JuiceFsToken":"tok",)"
       R"("JuiceFsPath":"/data","QvsUrl":"bucket/path/",)"
       R"("QvsAccessKeyId":"qak","QvsAccessKeySecret":"qsk","ToQvs":true,)"
       R"("WorkerNum":4,"WorkerCpu":0,"WorkerMem":0})"},
      {"job-run list leaves out a count of 0",
       ToJson(Body("ListJobRuns", "r", list_runs)),
       R"({"Action":"ListJobRuns","Version":"2024-08-14","Region":"r",)"
       R"("WorkspaceId":"ws-1"})"},
      {"sync-job list writes a count of 0",
       ToJson(Body("ListJuiceFsSyncJob", "r", list_sync)),
       R"({"Action":"ListJuiceFsSyncJob","Version":"2024-08-14","Region":"r",)"
       R"("WorkspaceId":"ws-1","MaxResults":0})"},
      {"spark submit without region, conf never filled, params empty",
       ToJson(Body("StartJobRun", "", start)),
       R"({"Action":"StartJobRun","Version":"2024-08-14","WorkspaceId":"ws-1",)"
       R"("AccessKeyId":"ak","AccessKeySecret":"sk","ReleaseVersion":"esr-4",)"
       R"("SparkSubmitData":{"Name":"pi","SparkDriverCores":1,)"
       R"("SparkDriverMemory":"","SparkExecutorCores":0,)"
       R"("SparkExecutorMemory":"","SparkNumExecutors":0,)"
       R"("Class":"org.example.Pi","AppResource":"qvs://b/pi.jar",)"
       R"("ExtraArgs":["100"],"Conf":null,"Jars":null,"Files":null,)"
       R"("PyFiles":null,"Archives":null,"Packages":null,"CacheFile":null,)"
       R"("Image":"","ProxyUser":"","Params":{},"HighPriority":false}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

}  // namespace
}  // namespace cirrun::datas
