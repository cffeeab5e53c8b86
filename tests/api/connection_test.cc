/*
 * Runs LoadSettings against real files in temporary folders and checks the connection it returns,
 * the error text and the log. Most tests share a fixture that points SPARK_CONF_DIR at such a
 * folder and clears the variables that would override the file. They then walk a table of cases,
 * rewriting the files before each load. The tests without the fixture cover what happens when
 * SPARK_CONF_DIR is empty, unset or names a bare folder. Some of them change the working
 * directory, which the whole process shares, so they must put it back before they end.
 */
#include "api/connection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "api/default_endpoint.h"
#include "api/max_attempts.h"
#include "common/known_secrets.h"
#include "support/env_guard.h"
#include "support/error_text.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace cirrun::api {
namespace {

using cirrun::testing::EnvGuard;
using cirrun::testing::ErrorText;
using cirrun::testing::LogCapture;
using cirrun::testing::TempDir;
using ::testing::HasSubstr;
using ::testing::Not;

// Holds two decoys: the top-level AppVersion must lose to the appversion file, and Unknown, though
// an integer, must not fail the decoding. The key EngineType is read into the field named Engine.
constexpr const char* kFullSettings = R"(AppVersion = "ignored"
[Properties]
AccessKeyId = "AKID"
AccessKeySecret = "s3cret"
Region = "cn-north"
Endpoint = "http://127.0.0.1:9000"
WorkspaceId = "w-1"
ReleaseVersion = "esr-3"
EngineType = "ray"
Unknown = 42
)";

// Gives each test its own settings folder and environment. It writes no files itself, so a test
// that skips WriteConf sees an empty folder.
class LoadSettingsTest : public ::testing::Test {
 protected:
  // Members are initialised in the order of their declaration, so dir_ must stay declared before
  // conf_env_, whose value is taken from its path here.
  LoadSettingsTest() : conf_env_("SPARK_CONF_DIR", dir_.path().c_str()) {}

  // Writes both files because a load needs both: a test about one of them passes a valid text for
  // the other, so that the failure it sees can come from one place.
  void WriteConf(std::string_view settings, std::string_view version) {
    dir_.Write("connection.properties", settings);
    dir_.Write("appversion", version);
  }
  std::string Path(std::string_view name) const {
    return (dir_.path() / name).string();
  }

  LogCapture log_;
  TempDir dir_;
  EnvGuard conf_env_;
  // These three variables take precedence over the file. A value left in the shell that runs the
  // tests would otherwise change the results.
  EnvGuard attempts_env_{"CIRRUN_MAX_ATTEMPTS", std::nullopt};
  EnvGuard key_id_env_{"CIRRUN_ACCESS_KEY_ID", std::nullopt};
  EnvGuard key_secret_env_{"CIRRUN_ACCESS_KEY_SECRET", std::nullopt};
};

TEST_F(LoadSettingsTest, ReadsPropertiesAndFirstVersionWord) {
  // The version is the first word between blanks: the leading blank, line break and tab are
  // skipped and the next line break ends the word, which leaves "1.2.3".
  WriteConf(kFullSettings, " \n\t1.2.3\nmore words\n");
  auto settings = LoadSettings();
  ASSERT_OK(settings);
  const CirrunConnection& c = settings.value().connection;
  EXPECT_EQ(c.AccessKeyId, "AKID");
  EXPECT_EQ(c.AccessKeySecret, "s3cret");
  EXPECT_EQ(c.Region, "cn-north");
  EXPECT_EQ(c.Endpoint, "http://127.0.0.1:9000");
  EXPECT_EQ(c.WorkspaceId, "w-1");
  EXPECT_EQ(c.ReleaseVersion, "esr-3");
  EXPECT_EQ(c.Engine, "ray");
  EXPECT_EQ(settings.value().app_version, "1.2.3");
  // Matching from "): " leaves whatever stands earlier on the log line unchecked, while the
  // closing line break shows that nothing follows the path.
  EXPECT_THAT(log_.Text(), HasSubstr("): SPARK_CONF_DIR is set to " +
                                     dir_.path().string() + "\n"));
  EXPECT_THAT(log_.Text(), Not(HasSubstr("s3cret")));
}

TEST_F(LoadSettingsTest, KeysMatchIgnoringCaseButExactSpellingWins) {
  // REGION stands ahead of Region on purpose: a lookup that took the first match ignoring case
  // would return "wrong". The other keys have no exact spelling in the file, so the loose match
  // serves them.
  WriteConf(R"([Properties]
accesskeyid = "AKID"
REGION = "wrong"
Region = "cn-north"
ENDPOINT = "http://e"
enginetype = "sync"
)",
            "1");
  auto settings = LoadSettings();
  ASSERT_OK(settings);
  EXPECT_EQ(settings.value().connection.AccessKeyId, "AKID");
  EXPECT_EQ(settings.value().connection.Region, "cn-north");
  EXPECT_EQ(settings.value().connection.Endpoint, "http://e");
  EXPECT_EQ(settings.value().connection.Engine, "sync");
}

TEST_F(LoadSettingsTest, MaxAttemptsFromTheFileOrTheEnvironmentWhichWins) {
  const std::string invalid = ": must be an integer from 1 to 10";
  struct Case {
    const char* name;
    std::optional<std::string> file;  // the value in [Properties]
    std::optional<std::string> env;   // CIRRUN_MAX_ATTEMPTS
    std::string want;                 // MaxAttempts loaded, or the error
    // 0 marks a case that must fail, which is free for this use because valid counts start at 1.
    int attempts;                     // what it asks for
  };
  // The bounds are tested on both sides: 1 and 10 pass, 0 and 11 fail. The huge value has 20
  // digits, more than 64 bits can hold, so it must be refused and not wrap round. With "x" in the
  // file and 3 in the environment the load succeeds, so an overridden value is not checked. An
  // invalid 0 in the environment fails even though the file holds a valid 2.
  const std::vector<Case> cases = {
      {"unset", std::nullopt, std::nullopt, "", 1},
      {"one", "1", std::nullopt, "1", 1},
      {"ten", "10", std::nullopt, "10", 10},
      {"leading zeros", "007", std::nullopt, "007", 7},
      {"zero", "0", std::nullopt, "invalid MaxAttempts 0" + invalid, 0},
      {"eleven", "11", std::nullopt, "invalid MaxAttempts 11" + invalid, 0},
      {"word", "x", std::nullopt, "invalid MaxAttempts x" + invalid, 0},
      {"signed", "+3", std::nullopt, "invalid MaxAttempts +3" + invalid, 0},
      {"blank", " 3", std::nullopt, "invalid MaxAttempts  3" + invalid, 0},
      {"huge", "99999999999999999999", std::nullopt,
       "invalid MaxAttempts 99999999999999999999" + invalid, 0},
      {"environment wins", "x", "3", "3", 3},
      {"environment alone", std::nullopt, "10", "10", 10},
      {"environment invalid", "2", "0", "invalid MaxAttempts 0" + invalid, 0},
      {"empty environment is unset", "2", "", "2", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a file value the key is left out altogether, which differs from writing it with an
    // empty text.
    WriteConf("[Properties]\nRegion = \"r\"\n" +
                  (c.file ? "MaxAttempts = \"" + *c.file + "\"\n" : ""),
              "1");
    // Lives for one pass of the loop, on top of the fixture's guard for the same variable.
    EnvGuard env("CIRRUN_MAX_ATTEMPTS", c.env);
    auto settings = LoadSettings();
    if (c.attempts == 0) {
      EXPECT_EQ(ErrorText(settings), c.want);
      continue;
    }
    ASSERT_OK(settings);
    // The setting stays text as it was written, so "007" is kept and becomes 7 only in
    // ParseMaxAttempts. An unset value loads as "" and parses to 1 attempt.
    EXPECT_EQ(settings.value().connection.MaxAttempts, c.want);
    auto attempts = ParseMaxAttempts(settings.value().connection.MaxAttempts);
    ASSERT_OK(attempts);
    EXPECT_EQ(attempts.value(), c.attempts);
  }
}

TEST_F(LoadSettingsTest, MissingEndpointGetsTheRegionalDefault) {
  struct Case {
    const char* name;
    std::string settings;
    std::string want_prefix;
  };
  const std::vector<Case> cases = {
      {"with region", "[Properties]\nRegion = \"cn-north\"\n",
       "http://vxo.cn-north."},
      {"without region", "[Properties]\nAccessKeyId = \"a\"\n", "http://vxo.."},
      {"empty endpoint", "[Properties]\nRegion = \"r\"\nEndpoint = \"\"\n",
       "http://vxo.r."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteConf(c.settings, "1");
    auto settings = LoadSettings();
    ASSERT_OK(settings);
    const CirrunConnection& connection = settings.value().connection;
    // Uses the region that was loaded, so the same line serves the case without one. An Endpoint
    // written as "" counts as missing and gets the default too.
    EXPECT_EQ(connection.Endpoint, DefaultEndpoint(connection.Region));
    EXPECT_TRUE(connection.Endpoint.starts_with(c.want_prefix))
        << connection.Endpoint;
  }
}

TEST_F(LoadSettingsTest, DecodingFailuresNameTheProblem) {
  struct Case {
    const char* name;
    std::string settings;
    std::string want;
  };
  // Type errors name the key as the program spells it: "region = true" is reported as
  // Properties.Region. Lines and columns count from 1: "[Properties" has 11 characters, so the
  // line break that cuts it short is at column 12, and "Region =" has 8, so the accented letter is
  // at column 9. The wording after the position is the TOML parser's own and may change with that
  // library.
  const std::vector<Case> cases = {
      {"number for a text", "[Properties]\nRegion = 5\n",
       "error decoding default config file: Properties.Region: expected a "
       "string, found integer"},
      {"table key matched ignoring case", "[Properties]\nregion = true\n",
       "error decoding default config file: Properties.Region: expected a "
       "string, found boolean"},
      {"no Properties table", "AppVersion = \"1\"\n",
       "error decoding default config file: missing table [Properties]"},
      {"Properties not a table", "Properties = \"x\"\n",
       "error decoding default config file: Properties: expected a table, "
       "found string"},
      {"AppVersion not a text", "AppVersion = 1\n[Properties]\n",
       "error decoding default config file: AppVersion: expected a string, "
       "found integer"},
      {"not TOML", "[Properties\nRegion = \"x\"\n",
       "error decoding default config file: line 1, column 12: Error while "
       "parsing table header: expected ']', saw '\\n'"},
      {"table name starting with a sign", "[$roperties]\nRegion = \"x\"\n",
       "error decoding default config file: line 1, column 2: Error while "
       "parsing key: expected bare key starting character or string "
       "delimiter, saw '$'"},
      {"non-ASCII character where a blank may stand", "\xEF\xBB\xBE",
       "error decoding default config file: line 1, column 1: Error while "
       "parsing root table: expected keys, tables, whitespace or comments, "
       "saw '\xEF\xBB\xBE'"},
      {"accented letter before a value",
       "[Properties]\nRegion =\xC3\xA9\"x\"\n",
       "error decoding default config file: line 2, column 9: Error while "
       "parsing value: could not determine value type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The version is valid throughout, so any error comes from the settings text.
    WriteConf(c.settings, "1");
    auto settings = LoadSettings();
    EXPECT_EQ(ErrorText(settings), c.want);
  }
}

TEST_F(LoadSettingsTest, KeysNestedTooDeepAreRefusedDotsInTextAreNot) {
  // Nested that deep, the parser's own recursion overflows the stack.
  std::string path = "a";
  // Gives 20001 key parts, far beyond the limit of 256, so a load that handed the text to the
  // parser unchecked would crash the test instead of failing it.
  for (int i = 0; i < 20000; ++i) {
    path += ".a";
  }
  const std::string refused =
      "error decoding default config file: line 2: keys nested deeper than "
      "256";
  for (const std::string& deep :
       {path + " = 1\n", "[" + path + "]\n", "[[" + path + "]]\n",
        "X = {" + path + " = 1}\n", path + " = 1\nnot toml\n"}) {
    // Eight characters tell the cases apart; the whole text runs to some 40000.
    SCOPED_TRACE(deep.substr(0, 8));
    WriteConf("[Properties]\n" + deep, "1");
    EXPECT_EQ(ErrorText(LoadSettings()), refused);
  }
  // The same dots in strings and comments, of every kind, nest nothing.
  const std::string dots(1000, '.');
  // Runs of 1000 dots stand in a basic string, a comment, a literal string, both multi-line kinds
  // and a quoted key. The escaped quote in Region matters: a scan that took it for the end of the
  // string would count the dots behind it as nesting. Endpoint comes last to show that the reading
  // is still in step after all the others.
  WriteConf("[Properties]\nRegion = \"" + dots + "\\\"" + dots + "\" # " +
                dots + "\nA = '" + dots + "'\nB = \"\"\"\n" + dots + "\\\n" +
                dots + "\"\"\"\nC = '''" + dots + "\n'''\n\"" + dots +
                "\" = 1\nEndpoint = \"x" + dots + "\"\n",
            "1");
  auto settings = LoadSettings();
  ASSERT_OK(settings);
  EXPECT_EQ(settings.value().connection.Region, dots + "\"" + dots);
  EXPECT_EQ(settings.value().connection.Endpoint, "x" + dots);
}

TEST_F(LoadSettingsTest, EndpointThatCannotBeSentAsWrittenFailsUnrepeated) {
  // Neither text quotes the value, since an Endpoint may hold a password and errors end up on
  // screens and in logs.
  const std::string blank =
      "error decoding default config file: Properties.Endpoint: a URL must "
      "not hold blanks or control characters";
  const std::string user =
      "error decoding default config file: Properties.Endpoint: a URL must "
      "not hold a user name or password";
  struct Case {
    const char* name;
    // The doubled backslashes in the cases leave the escape for TOML to decode, so the rule is
    // shown to act on the decoded value: \\r reaches the file as two characters and the check as
    // one CR.
    std::string endpoint;  // as written in the TOML string
    std::string want;
  };
  const std::vector<Case> cases = {
      {"blank in the host", "http://h st:80/", blank},
      {"leading blank", " http://h/", blank},
      {"CR", "http://h/\\r", blank},
      {"LF starting a header", "http://h/\\nX-Injected: 1", blank},
      {"tab", "http://h\\t/", blank},
      {"NUL", "http://h/\\u0000", blank},
      {"DEL", "http://h/\\u007F", blank},
      {"escape", "http://h/\\u001b[2J", blank},
      {"user and password", "http://someone:pa55word@h:80/", user},
      {"user alone", "http://pa55word@h/", user},
      {"no scheme", "someone:pa55word@h", user},
      {"at sign in the path", "http://h:80/a@b?c=d@e", "<ok>"},
      {"at sign in the query", "http://h?x=pa55word@h", "<ok>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteConf("[Properties]\nEndpoint = \"" + c.endpoint + "\"\n", "1");
    auto settings = LoadSettings();
    // ErrorText gives "<ok>" for a load that succeeded, so one comparison serves both outcomes.
    EXPECT_EQ(ErrorText(settings), c.want);
    EXPECT_THAT(log_.Text(), Not(HasSubstr("pa55word")));
  }
}

TEST_F(LoadSettingsTest, TrailingSlashDoublesAndMissingFileIsReported) {
  // The path is made by putting "/" and the file name after the folder as given, so a folder
  // ending in a slash shows two in the message. Nothing tidies the path first.
  std::string conf_dir = dir_.path().string() + "/";
  EnvGuard slash("SPARK_CONF_DIR", conf_dir.c_str());
  auto settings = LoadSettings();
  std::string want =
      "open " + conf_dir + "/connection.properties: no such file or directory";
  EXPECT_EQ(ErrorText(settings), want);
  // The same text is returned and logged, so the log needs no second wording of its own.
  EXPECT_THAT(log_.Text(),
              HasSubstr("): Failed to open default config file: " + want));
}

TEST_F(LoadSettingsTest, VersionFileFailures) {
  struct Case {
    const char* name;
    // Tells a missing file from an empty one, as version is "" in both. It also picks the verb
    // expected: a missing file fails at "open", a blank one at "read".
    bool write_version;
    std::string version;
    std::string want_log;
    std::string want_reason;
  };
  const std::vector<Case> cases = {
      {"missing", false, "",
       "Failed to open appversion file: ", "no such file or directory"},
      {"empty", true, "",
       "Failed to read appversion file: ", "no version in the file"},
      {"only blanks", true, " \n\t\r\n ",
       "Failed to read appversion file: ", "no version in the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have left the file behind. Removing one that is not there is no error.
    std::filesystem::remove(Path("appversion"));
    dir_.Write("connection.properties", kFullSettings);
    if (c.write_version) {
      dir_.Write("appversion", c.version);
    }
    auto settings = LoadSettings();
    std::string want = std::string(c.write_version ? "read " : "open ") +
                       Path("appversion") + ": " + c.want_reason;
    EXPECT_EQ(ErrorText(settings), want);
    EXPECT_THAT(log_.Text(), HasSubstr("): " + c.want_log + want + "\n"));
  }
}

TEST_F(LoadSettingsTest, FilesMustBeSmallRegularFiles) {
  // Two of these would hang a careless reader: opening a FIFO for reading waits for a writer, and
  // /dev/zero never reaches an end. The link shows that the type of its target counts, not that of
  // the link.
  enum class Kind { kDirectory, kFifo, kLinkToEndlessDevice, kTwoMiB };
  struct Case {
    const char* name;
    Kind kind;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"directory", Kind::kDirectory, "not a regular file"},
      {"FIFO without a writer", Kind::kFifo, "not a regular file"},
      {"link to /dev/zero", Kind::kLinkToEndlessDevice, "not a regular file"},
      {"2 MiB", Kind::kTwoMiB, "larger than 1 MiB"},
  };
  struct File {
    const char* name;
    const char* log;
  };
  // Both files go through the same four cases and differ only in the log line, so the limits hold
  // for each of them.
  for (const File file :
       {File{"connection.properties", "Failed to open default config file: "},
        File{"appversion", "Failed to open appversion file: "}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(file.name) + ", " + c.name);
      // Restores both files, so the one not under test is valid and cannot be the cause of the
      // error.
      WriteConf(kFullSettings, "v1\n");
      const std::string path = Path(file.name);
      // mkfifo and create_symlink fail on a name that exists, and create_directory does not
      // replace a file.
      std::filesystem::remove(path);
      switch (c.kind) {
        case Kind::kDirectory:
          std::filesystem::create_directory(path);
          break;
        case Kind::kFifo:
          ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
          break;
        case Kind::kLinkToEndlessDevice:
          std::filesystem::create_symlink("/dev/zero", path);
          break;
        case Kind::kTwoMiB:
          // 2 << 20 is 2097152 bytes, twice the limit. The text starts with a usable version word,
          // so a reader that stopped after the first word would accept it.
          dir_.Write(file.name, "v1 " + std::string(2 << 20, 'x'));
          break;
      }
      auto settings = LoadSettings();
      const std::string want = "open " + path + ": " + c.reason;
      EXPECT_EQ(ErrorText(settings), want);
      EXPECT_THAT(log_.Text(), HasSubstr("): " + std::string(file.log) + want));
      // Must happen before the next WriteConf, which would otherwise write into the FIFO or
      // through the link to the device. remove_all deletes the link itself and not what it points
      // to.
      std::filesystem::remove_all(path);
    }
  }
}

TEST(LoadSettingsDefaultDirTest, EmptyConfDirUsesConfBesideWorkingDir) {
  LogCapture log;
  TempDir dir;
  dir.Write("conf/connection.properties",
            "[Properties]\nRegion = \"from-default\"\n");
  dir.Write("conf/appversion", "9.9\n");
  std::filesystem::create_directories(dir.path() / "bin");
  std::filesystem::path old_cwd = std::filesystem::current_path();
  // The default folder is ./../conf, so from bin it is the conf folder written above.
  std::filesystem::current_path(dir.path() / "bin");
  EnvGuard empty("SPARK_CONF_DIR", "");
  auto settings = LoadSettings();
  // Comes before the assertions, because ASSERT_OK leaves the test on failure and would skip it.
  // The temporary folder must also no longer be the working directory when it is deleted.
  std::filesystem::current_path(old_cwd);

  ASSERT_OK(settings);
  EXPECT_EQ(settings.value().connection.Region, "from-default");
  EXPECT_EQ(settings.value().app_version, "9.9");
  EXPECT_THAT(log.Text(),
              HasSubstr("): SPARK_CONF_DIR is not set, use default config "
                        "file\n"));
}

// A run in <root>/work with SPARK_CONF_DIR unset: ./../conf is <root>/conf,
// and the user's folder comes from XDG_CONFIG_HOME and HOME. Each settings
// folder names itself in Region, so the outcome shows which one was read.
TEST(LoadSettingsUserFolderTest, ServesOnlyWhenConfBesideTheWorkingDirIsBare) {
  // One settings folder to create. Its path doubles as its Region value.
  struct Folder {
    std::string path;  // under the root
    bool with_version = true;
  };
  struct Case {
    const char* name;
    std::vector<Folder> folders;
    std::optional<std::string> xdg;  // under the root, unless "relative"
    std::optional<std::string> home;
    std::string want;  // the Region read, or the error
    // Separate from want because a failing load may have chosen the user's folder as well, as when
    // that folder lacks its version file.
    bool user_folder;  // whether the log says the user's folder was taken
  };
  TempDir root;
  const std::string at = root.path().string() + "/";
  const std::string missing_default =
      "open ./../conf/connection.properties: no such file or directory";
  // Being bare means having no connection.properties: a ../conf with settings but no appversion is
  // still chosen and then fails, and the two folders are never mixed. When neither place has
  // settings, the error names ./../conf. An XDG_CONFIG_HOME that is empty or relative counts as
  // unset and lets HOME serve, while an absolute one shuts HOME out even if nothing is there.
  const std::vector<Case> cases = {
      {"XDG_CONFIG_HOME",
       {{"xdg/cirrun"}, {"home/.config/cirrun"}},
       "xdg",
       "home",
       "xdg/cirrun",
       true},
      {"HOME without XDG_CONFIG_HOME",
       {{"home/.config/cirrun"}},
       std::nullopt,
       "home",
       "home/.config/cirrun",
       true},
      {"a relative XDG_CONFIG_HOME is ignored",
       {{"home/.config/cirrun"}},
       "relative",
       "home",
       "home/.config/cirrun",
       true},
      {"an empty XDG_CONFIG_HOME is ignored",
       {{"home/.config/cirrun"}},
       "",
       "home",
       "home/.config/cirrun",
       true},
      {"XDG_CONFIG_HOME set: HOME is not looked at",
       {{"home/.config/cirrun"}},
       "xdg",
       "home",
       missing_default,
       false},
      {"../conf wins",
       {{"conf"}, {"xdg/cirrun"}},
       "xdg",
       "home",
       "conf",
       false},
      {"../conf with settings only still wins",
       {{"conf", false}, {"xdg/cirrun"}},
       "xdg",
       "home",
       "open ./../conf/appversion: no such file or directory",
       false},
      {"the user folder needs its own version",
       {{"xdg/cirrun", false}},
       "xdg",
       "home",
       "open " + at + "xdg/cirrun/appversion: no such file or directory",
       true},
      {"nothing anywhere", {}, "xdg", "home", missing_default, false},
      {"neither variable",
       {{"home/.config/cirrun"}},
       std::nullopt,
       std::nullopt,
       missing_default,
       false},
  };
  std::filesystem::create_directories(root.path() / "work");
  const std::filesystem::path old_cwd = std::filesystem::current_path();
  std::filesystem::current_path(root.path() / "work");
  EnvGuard conf_env("SPARK_CONF_DIR", std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the folders of the case before, which could otherwise win the search. The work folder
    // stays, being the working directory.
    for (const char* top : {"conf", "xdg", "home"}) {
      std::filesystem::remove_all(root.path() / top);
    }
    for (const Folder& folder : c.folders) {
      root.Write(folder.path + "/connection.properties",
                 "[Properties]\nRegion = \"" + folder.path + "\"\n");
      if (folder.with_version) {
        root.Write(folder.path + "/appversion", "1.2.3\n");
      }
    }
    // Makes a plain name absolute, such as "xdg" into the root path plus "/xdg". Unset, empty and
    // "relative" pass through unchanged, as those are the values under test.
    auto under_root = [&](const std::optional<std::string>& path) {
      return path && !path->empty() && *path != "relative" ? at + *path : path;
    };
    EnvGuard xdg("XDG_CONFIG_HOME", under_root(c.xdg));
    EnvGuard home("HOME", under_root(c.home));
    LogCapture log;
    auto settings = LoadSettings();
    EXPECT_EQ(settings.ok() ? settings.value().connection.Region
                            : ErrorText(settings),
              c.want);
    EXPECT_THAT(log.Text(),
                HasSubstr("): SPARK_CONF_DIR is not set, use default config "
                          "file\n"));
    // Compares presence with the expected flag, so the log line is also required to be absent when
    // the user's folder was not taken.
    EXPECT_EQ(log.Text().find("): no settings in ./../conf/, using " + at) !=
                  std::string::npos,
              c.user_folder);
  }
  // Reached in any case, since the loop uses only EXPECT checks, which do not leave the test.
  std::filesystem::current_path(old_cwd);
}

// A named folder is read alone, as before: an empty one fails even when the
// user's folder holds settings.
TEST(LoadSettingsUserFolderTest, SparkConfDirIsNeverReplaced) {
  LogCapture log;
  TempDir root;
  // The user's folder is complete, so falling back to it would make the load succeed and the test
  // fail.
  root.Write("xdg/cirrun/connection.properties", "[Properties]\n");
  root.Write("xdg/cirrun/appversion", "1\n");
  std::filesystem::create_directories(root.path() / "named");
  const std::string named = root.path().string() + "/named";
  EnvGuard conf_env("SPARK_CONF_DIR", named);
  EnvGuard xdg("XDG_CONFIG_HOME", root.path().string() + "/xdg");
  auto settings = LoadSettings();
  EXPECT_EQ(ErrorText(settings), "open " + named +
                                     "/connection.properties: no such file or "
                                     "directory");
  EXPECT_THAT(log.Text(), Not(HasSubstr("no settings in")));
}

TEST_F(LoadSettingsTest, AccessKeyFromTheEnvironmentThenTheHelperThenTheFile) {
  // The helper prints a key unlike those in the file and the environment, so the id and secret
  // that come back show which source won. It is run as a program and so needs the execute
  // permission set next.
  dir_.Write("helper",
             "#!/bin/sh\necho '{\"AccessKeyId\":\"AK-P\","
             "\"AccessKeySecret\":\"helper-secret\"}'\n");
  ::chmod(Path("helper").c_str(), 0700);
  const std::string file_keys =
      "AccessKeyId = \"AK-F\"\nAccessKeySecret = \"file-secret\"\n";
  const std::string helper = "CredentialProcess = \"" + Path("helper") + "\"\n";
  const std::string together =
      "CIRRUN_ACCESS_KEY_ID and CIRRUN_ACCESS_KEY_SECRET must be set together";
  struct Case {
    const char* name;
    std::string settings;  // after [Properties]
    std::optional<std::string> id;
    std::optional<std::string> secret;
    std::string want;  // "id secret", or the error
  };
  // The order is environment, helper, file. An empty variable counts as unset, so "" for both
  // leaves the choice to the helper, while "" for the id beside a real secret is half a pair and
  // fails instead of falling back to the file.
  const std::vector<Case> cases = {
      {"the file", file_keys, std::nullopt, std::nullopt, "AK-F file-secret"},
      {"the environment wins", file_keys + helper, "AK-E", "env-secret",
       "AK-E env-secret"},
      {"the environment without keys in the file", "", "AK-E", "env-secret",
       "AK-E env-secret"},
      {"the helper", file_keys + helper, std::nullopt, std::nullopt,
       "AK-P helper-secret"},
      {"empty variables are unset", helper, "", "", "AK-P helper-secret"},
      {"the id alone", file_keys, "AK-E", std::nullopt, together},
      {"the secret alone", file_keys, "", "env-secret", together},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteConf("[Properties]\n" + c.settings, "1");
    EnvGuard id("CIRRUN_ACCESS_KEY_ID", c.id);
    EnvGuard secret("CIRRUN_ACCESS_KEY_SECRET", c.secret);
    auto settings = LoadSettings();
    if (!settings.ok()) {
      EXPECT_EQ(settings.error().message(), c.want);
      continue;
    }
    const CirrunConnection& connection = settings.value().connection;
    EXPECT_EQ(connection.AccessKeyId + " " + connection.AccessKeySecret,
              c.want);
    // The load has made the secret known to the masking, whichever source it came from.
    EXPECT_EQ(MaskKnownSecrets(connection.AccessKeySecret), "******");
  }
  EXPECT_THAT(log_.Text(), Not(HasSubstr("env-secret")));
  EXPECT_THAT(log_.Text(), Not(HasSubstr("helper-secret")));
}

TEST_F(LoadSettingsTest, AHelperThatFailsFailsTheLoad) {
  // The helper's own error comes back unchanged, without the "error decoding" prefix that faults
  // in the file's contents get.
  WriteConf("[Properties]\nCredentialProcess = \"/nonexistent/helper\"\n", "1");
  EXPECT_EQ(ErrorText(LoadSettings()),
            "credential process /nonexistent/helper: cannot start: no such "
            "file or directory");
}

}  // namespace
}  // namespace cirrun::api
