/*
 * Checks how a Spark command line turns into a SparkSubmit record and which records are then
 * refused. Parsing cases start from NewSparkSubmit, run ParseSparkArgs and compare the result with
 * Untouched plus the changes the case lists, both written out as text by Dump. Validation cases
 * break a good record step by step to prove the order of the checks. The last test runs both
 * stages in sequence, since parsing lets through values that ValidSparkSubmit refuses afterwards.
 */
#include "engines/spark/spark_submit.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/render.h"
#include "support/error_text.h"

namespace cirrun::engines::spark {
namespace {

// Lets Dump pick its branch at compile time. Dump deduces T from a const reference, so T carries
// no const and the specialisation below matches.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Every field by name, with "null" for a list or map that was never filled,
// so that a failing comparison shows which field differs.
template <class T>
void Dump(std::string& out, const T& value) {
  // An optional is unwrapped here and its content goes through Dump again, so an unset list prints
  // "null" while a set but empty one prints as a list. The two states would otherwise compare
  // equal.
  if constexpr (IsOptional<T>::value) {
    if (value) {
      Dump(out, *value);
    } else {
      out += "null";
    }
  } else if constexpr (Record<T>) {
    out += "{";
    // Each field goes back through Dump, so a nested record such as SparkSubmitData opens its own
    // braces and its optionals are told apart too.
    ForEachField(value, [&](const auto& decl, const auto& field) {
      out += std::string(decl.name) + ":";
      Dump(out, field);
      out += "\n";
    });
    out += "}";
  } else {
    AppendValue(out, value);
  }
}

std::string Dump(const SparkSubmit& submit) {
  std::string out;
  Dump(out, submit);
  return out;
}

// What a scan that ran to its end leaves when no option changed anything.
SparkSubmit Untouched() {
  SparkSubmit submit = NewSparkSubmit();
  // A fresh record has ExtraArgs unset, and a completed scan leaves it set, empty when nothing
  // followed the resource. Cases that stop early must reset it.
  submit.SparkSubmitData.ExtraArgs.emplace();
  return submit;
}

using Params = std::map<std::string, std::string>;

TEST(SparkSubmitTest, NewSparkSubmitHasTheInitialValues) {
  const SparkSubmit submit = NewSparkSubmit();
  // The rendered text shows an unset list as [] just like an empty one, so the has_value checks
  // below are needed to tell which optionals start out filled.
  EXPECT_EQ(RenderValue(submit),
            "{SUBMIT  0 200 false { 0  0  0   [] [] [] [] [] [] [] []   map[] "
            "false}}");
  EXPECT_TRUE(submit.SparkSubmitData.Params.has_value());
  EXPECT_FALSE(submit.SparkSubmitData.ExtraArgs.has_value());
  EXPECT_FALSE(submit.SparkSubmitData.Conf.has_value());
  EXPECT_FALSE(submit.SparkSubmitData.Jars.has_value());
}

TEST(SparkSubmitTest, ParseSparkArgs) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    std::string name;
    std::vector<std::string> args;
    // Lists just the fields the arguments change. A side effect on another field then shows up as
    // a difference in the dump.
    std::function<void(SparkSubmit&)> want;  // changes to Untouched()
  };
  const std::vector<Case> cases = {
      {"no arguments", {}, [](SparkSubmit&) {}},
      {"inline and separate values",
       {"--driver-memory=4g", "--executor-memory", "8G", "--name=a=b",
        "--class", "Main", "--proxy-user", "u"},
       [](SparkSubmit& s) {
         s.SparkSubmitData.SparkDriverMemory = "4g";
         s.SparkSubmitData.SparkExecutorMemory = "8G";
         // The inline form splits at the first equals sign, so --name=a=b gives the value a=b.
         s.SparkSubmitData.Name = "a=b";
         s.SparkSubmitData.Class = "Main";
         s.SparkSubmitData.ProxyUser = "u";
       }},
      {"an empty inline value is no option",
       {"--driver-memory=", "4g"},
       [](SparkSubmit&) {}},
      {"integers, a leading sign and beyond the 64-bit range",
       {"--driver-cores", "+2", "--executor-cores", "-99999999999999999999",
        "--num-executors", "99999999999999999999", "-n", "abc"},
       [=](SparkSubmit& s) {
         s.SparkSubmitData.SparkDriverCores = 2;
         // A number outside the 64-bit range is clamped to the nearest limit:
         // -99999999999999999999 becomes the minimum here and 99999999999999999999 the maximum
         // below. Text that is no number, such as abc for -n, becomes 0. None of these is a parse
         // error.
         s.SparkSubmitData.SparkExecutorCores = kMin;
         s.SparkSubmitData.SparkNumExecutors = kMax;
         s.LogTail = 0;
       }},
      {"lists keep empty items and the last one replaces",
       {"--jars", "a.jar,,b.jar", "--py-files", "p", "--jars", "c.jar",
        "--files", "f1,f2", "--archives", ",", "--packages", "g:a:1",
        "--cache-file", "x"},
       [](SparkSubmit& s) {
         // The second --jars replaces the whole list, so nothing of a.jar,,b.jar remains.
         s.SparkSubmitData.Jars = {"c.jar"};
         s.SparkSubmitData.PyFiles = {"p"};
         s.SparkSubmitData.Files = {"f1", "f2"};
         // A lone comma separates two empty items, and both are kept.
         s.SparkSubmitData.Archives = {"", ""};
         s.SparkSubmitData.Packages = {"g:a:1"};
         s.SparkSubmitData.CacheFile = {"x"};
       }},
      {"list alone",
       {"--list"},
       [](SparkSubmit& s) {
         s.Action = "LIST";
         // A bare --list asks for 10 results, and Params records the option with an empty value.
         s.MaxResults = 10;
         s.SparkSubmitData.Params = Params{{"--list", ""}};
       }},
      {"list with a count",
       {"--list", "25"},
       [](SparkSubmit& s) {
         s.Action = "LIST";
         s.MaxResults = 25;
         s.SparkSubmitData.Params = Params{{"--list", "25"}};
       }},
      {"list drops an inline count",
       {"--list=25"},
       [](SparkSubmit& s) {
         s.Action = "LIST";
         // The inline 25 is dropped, so the outcome is the same as for a bare --list.
         s.MaxResults = 10;
         s.SparkSubmitData.Params = Params{{"--list", ""}};
       }},
      {"list leaves the resource alone",
       {"--list", "app.py"},
       [](SparkSubmit& s) {
         s.Action = "LIST";
         s.MaxResults = 10;
         s.SparkSubmitData.Params = Params{{"--list", ""}};
         // As app.py is no count, --list does not consume it and it is still recognised as the
         // resource.
         s.SparkSubmitData.AppResource = "app.py";
       }},
      {"high priority consumes the next argument",
       {"--high-priority", "app.py"},
       [](SparkSubmit& s) {
         s.SparkSubmitData.HighPriority = true;
         // The flag takes app.py as its value, so no resource is set. Compare -f in the next case,
         // which leaves the same argument alone.
         s.SparkSubmitData.Params = Params{{"--high-priority", "app.py"}};
       }},
      {"follow takes no value",
       {"-f", "app.py"},
       [](SparkSubmit& s) {
         s.LogFollow = true;
         s.SparkSubmitData.AppResource = "app.py";
       }},
      {"arguments after the resource are not parsed",
       {"app.py", "--name", "x"},
       [](SparkSubmit& s) {
         s.SparkSubmitData.AppResource = "app.py";
         s.SparkSubmitData.ExtraArgs = {"--name", "x"};
       }},
      {"only exact lower-case suffixes make a resource",
       {"path/a--b=c.py", "APP.PY", "a.jar.txt", "jar", ".py", "a.jar"},
       [](SparkSubmit& s) {
         // The first four arguments are skipped without an error, among them path/a--b=c.py in
         // spite of its ending. The first match is .py, and a.jar after it is already an argument
         // of the application.
         s.SparkSubmitData.AppResource = ".py";
         s.SparkSubmitData.ExtraArgs = {"a.jar"};
       }},
      {"a jar resource",
       {"--class", "M", "lib/app.jar", "1", "-f"},
       [](SparkSubmit& s) {
         s.SparkSubmitData.Class = "M";
         s.SparkSubmitData.AppResource = "lib/app.jar";
         // Behind the resource -f is plain data for the application, so LogFollow stays unchanged.
         s.SparkSubmitData.ExtraArgs = {"1", "-f"};
       }},
      {"a dedicated option overrides an earlier conf",
       {"--conf", "spark.driver.cores=2", "--driver-cores", "4"},
       [](SparkSubmit& s) { s.SparkSubmitData.SparkDriverCores = 4; }},
      {"a conf after the dedicated option is passed on",
       {"--driver-cores", "4", "--conf", "spark.driver.cores=2"},
       [](SparkSubmit& s) {
         s.SparkSubmitData.SparkDriverCores = 4;
         // The field already holds 4 when the setting arrives, so the setting is kept in Conf
         // instead of overwriting it. In the case before, the order is reversed: the setting fills
         // the field with 2, the option replaces that with 4, and Conf stays unset.
         s.SparkSubmitData.Conf = {"spark.driver.cores=2"};
       }},
      {"conf fills each resource field once",
       {"--conf=spark.driver.memory=2g", "--conf", "spark.executor.cores=3",
        "--conf", "spark.executor.memory=4G", "--conf",
        "spark.executor.instances=5", "--conf", "spark.executor.memory=9g"},
       [](SparkSubmit& s) {
         s.SparkSubmitData.SparkDriverMemory = "2g";
         s.SparkSubmitData.SparkExecutorCores = 3;
         s.SparkSubmitData.SparkExecutorMemory = "4G";
         s.SparkSubmitData.SparkNumExecutors = 5;
         // The first spark.executor.memory fills the empty field with 4G. The second finds it
         // taken, so 9g goes to Conf.
         s.SparkSubmitData.Conf = {"spark.executor.memory=9g"};
       }},
      {"other settings all stay, in order",
       {"--conf", "a=1", "--conf", "a=1", "--conf", "b=x=y", "--conf", "=z"},
       [](SparkSubmit& s) {
         // Repeated settings are not merged, and an empty key as in =z is accepted because an
         // equals sign is present.
         s.SparkSubmitData.Conf = {"a=1", "a=1", "b=x=y", "=z"};
       }},
      {"a conf without equals is ignored",
       {"--conf", "noequals"},
       [](SparkSubmit&) {}},
      {"the image setting always replaces",
       {"--conf", "cirrun.spark.image=img:1", "--conf",
        "cirrun.spark.image=img:2"},
       [](SparkSubmit& s) { s.SparkSubmitData.Image = "img:2"; }},
      {"the last action wins",
       {"--status", "a", "--kill", "b"},
       [](SparkSubmit& s) {
         s.Action = "KILL";
         s.TargetJrId = "b";
         // Action and target hold the last option's values, but Params is a map by option name and
         // so keeps both.
         s.SparkSubmitData.Params = Params{{"--status", "a"}, {"--kill", "b"}};
       }},
      {"the target stays behind a later list",
       {"--kill", "a", "--list"},
       [](SparkSubmit& s) {
         s.Action = "LIST";
         // The later --list changes the action without clearing the target that --kill set.
         s.TargetJrId = "a";
         s.MaxResults = 10;
         s.SparkSubmitData.Params = Params{{"--kill", "a"}, {"--list", ""}};
       }},
      {"kill keeps its ids whole",
       {"--kill", "a,b,c"},
       [](SparkSubmit& s) {
         s.Action = "KILL";
         s.TargetJrId = "a,b,c";
         s.SparkSubmitData.Params = Params{{"--kill", "a,b,c"}};
       }},
      {"logs with tail and follow stay out of params",
       {"--logs", "j1", "--tail", "-5", "--follow", "-n", "50"},
       [](SparkSubmit& s) {
         s.Action = "LOGS";
         s.TargetJrId = "j1";
         // The tail length is written twice: --tail stores -5, then -n replaces it with 50.
         s.LogTail = 50;
         s.LogFollow = true;
       }},
      {"detail",
       {"--detail", "d1"},
       [](SparkSubmit& s) {
         s.Action = "DETAIL";
         s.TargetJrId = "d1";
         s.SparkSubmitData.Params = Params{{"--detail", "d1"}};
       }},
      {"actions without value",
       {"--version", "--detail-workspace=x"},
       [](SparkSubmit& s) {
         // The later option decides the action, and its inline x is dropped, leaving an empty
         // value in Params.
         s.Action = "DETAIL-WORKSPACE";
         s.SparkSubmitData.Params =
             Params{{"--version", ""}, {"--detail-workspace", ""}};
       }},
      {"other engines' options go to params",
       {"--engine", "spark", "--queue", "q", "--engine", "x", "--to-qvs",
        "app.py"},
       [](SparkSubmit& s) {
         // The second --engine overwrites the first under the same key. --to-qvs takes app.py as
         // its value, so no resource is set.
         s.SparkSubmitData.Params = Params{
             {"--engine", "x"}, {"--queue", "q"}, {"--to-qvs", "app.py"}};
       }},
      {"a value option last ends parsing",
       {"--name", "n", "--status"},
       [](SparkSubmit& s) {
         s.SparkSubmitData.Name = "n";
         // With no value left for --status the scan stops before ExtraArgs is filled, yet it
         // reports success and leaves the action as it was.
         s.SparkSubmitData.ExtraArgs.reset();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SparkSubmit got = NewSparkSubmit();
    // Success is expected in each case, including those with malformed numbers or unknown
    // arguments.
    EXPECT_OK(ParseSparkArgs(got, c.args));
    SparkSubmit want = Untouched();
    c.want(want);
    EXPECT_EQ(Dump(got), Dump(want));
  }
}

// The shared checks run in this order; each case fails its own check and
// every later one, so an error names the first check that fails.
TEST(SparkSubmitTest, ValidChecksResourcesOfASubmitInOrder) {
  struct Check {
    std::string want;
    // Damages the one field its check looks at, so a case can combine several failures.
    std::function<void(datas::SparkSubmitData&)> fail;
  };
  const std::vector<Check> checks = {
      {"submit App Must Specify --driver-cores",
       [](auto& d) { d.SparkDriverCores = 0; }},
      {"submit App --driver-memory must be in the format like 1g",
       [](auto& d) { d.SparkDriverMemory = "1000M"; }},
      {"submit App --executor-cores must be >= 0",
       [](auto& d) { d.SparkExecutorCores = -2; }},
      {"submit App Must Specify --executor-memory",
       [](auto& d) { d.SparkExecutorMemory = ""; }},
      {"submit App --num-executors must be >= 0",
       [](auto& d) { d.SparkNumExecutors = -3; }},
  };
  SparkSubmit valid = NewSparkSubmit();
  valid.SparkSubmitData.SparkDriverCores = 1;
  valid.SparkSubmitData.SparkDriverMemory = "12g";
  valid.SparkSubmitData.SparkExecutorCores = 2;
  valid.SparkSubmitData.SparkExecutorMemory = "4G";
  valid.SparkSubmitData.SparkNumExecutors = 3;
  // The undamaged record has to pass, or the messages below would prove nothing about the damage.
  EXPECT_EQ(ValidSparkSubmit(valid).message(), "");
  for (size_t first = 0; first < checks.size(); ++first) {
    SCOPED_TRACE(checks[first].want);
    SparkSubmit submit = valid;
    // With first at 1, the driver memory and the three executor fields are broken while the driver
    // cores stay valid, so the message must be the one about --driver-memory.
    for (size_t i = first; i < checks.size(); ++i) {
      checks[i].fail(submit.SparkSubmitData);
    }
    EXPECT_EQ(ValidSparkSubmit(submit).message(), checks[first].want);
  }
  SparkSubmit list = NewSparkSubmit();
  // The record has none of the resources set, which would fail a submit at its first check.
  list.Action = "LIST";
  EXPECT_EQ(ValidSparkSubmit(list).message(), "") << "only a submit is checked";
}

TEST(SparkSubmitTest, ParsedCommandLineValidates) {
  SparkSubmit submit = NewSparkSubmit();
  // Parsing stores 1000M without looking at its format. The driver cores pass their check, so the
  // memory is the first failure although the executor options are absent too.
  EXPECT_TRUE(
      ParseSparkArgs(submit, {"--engine", "spark", "--driver-cores", "1",
                              "--driver-memory", "1000M", "app.py"})
          .ok());
  EXPECT_EQ(ValidSparkSubmit(submit).message(),
            "submit App --driver-memory must be in the format like 1g");
}

}  // namespace
}  // namespace cirrun::engines::spark
