// Which authorities https trusts: the environment's, else the system's
// hashed folder, else the system's bundle.
#include "http/trust_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace cirrun::http {
namespace {

using cirrun::testing::EnvGuard;
using cirrun::testing::TempDir;

// The tests set the three environment variables, lay out files in a temporary folder and compare
// what ChooseTrustLocations picks from them and from the system defaults it is passed. The last
// test covers the following step, where ReadableTrustLocations takes such a choice and keeps only
// what can be opened without blocking. A location that is not used is an empty string throughout.
struct Env {
  std::optional<std::string> ca_bundle;
  std::optional<std::string> cert_file;
  std::optional<std::string> cert_dir;
};

TEST(TrustStoreTest, SystemFolderOnlyWithHashLinksElseItsBundle) {
  struct Case {
    const char* name;
    std::vector<std::string> folder_files;  // in the system's folder
    bool want_folder;
  };
  // One matching name is enough, whatever lies beside it. A match is eight hexadecimal digits in
  // either case, a dot and then digits up to the end. The near misses each break one part:
  // "ac3e21g2.0" has a g, "ac3e21a.0" has seven digits, "ac3e21a2." lacks the number and
  // "ac3e21a2.r0" has a letter before it.
  const Case cases[] = {
      {"hash link", {"cert.pem", "ac3e21a2.0"}, true},
      {"second of a hash", {"5A3F09D2.12"}, true},
      {"no hash links",
       {"ca-certificates.crt", "README", "ac3e21a2.pem", "ac3e21a2.0.bak",
        "ac3e21g2.0", "ac3e21a2.", "ac3e21a.0", "ac3e21a2.r0"},
       false},
      {"empty folder", {}, false},
  };
  // All three must be out of the way, since a value in any of them would replace the defaults
  // under test.
  EnvGuard ca_bundle{"CURL_CA_BUNDLE", std::nullopt};
  EnvGuard cert_file{"SSL_CERT_FILE", std::nullopt};
  EnvGuard cert_dir{"SSL_CERT_DIR", std::nullopt};
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    TempDir system;
    system.Write("bundle.pem", "");
    for (const std::string& file : each.folder_files) {
      system.Write("certs/" + file, "");
    }
    const TrustLocations defaults{system.File("bundle.pem"),
                                  system.File("certs")};
    const TrustLocations trust = ChooseTrustLocations(defaults);
    // Exactly one of the two defaults is used: the folder with the file left empty, or the
    // reverse.
    EXPECT_EQ(trust.file, each.want_folder ? "" : defaults.file);
    EXPECT_EQ(trust.dir, each.want_folder ? defaults.dir : "");
  }
}

TEST(TrustStoreTest, MissingSystemFolderFallsBackToItsBundle) {
  EnvGuard ca_bundle{"CURL_CA_BUNDLE", std::nullopt};
  EnvGuard cert_file{"SSL_CERT_FILE", std::nullopt};
  EnvGuard cert_dir{"SSL_CERT_DIR", std::nullopt};
  // The bundle's path is expected back just as it was given.
  const TrustLocations trust =
      ChooseTrustLocations({"/etc/bundle.pem", "/nonexistent/certs"});
  EXPECT_EQ(trust.file, "/etc/bundle.pem");
  EXPECT_EQ(trust.dir, "");
}

// The system's store, whatever it holds, is never added to the user's.
TEST(TrustStoreTest, EnvironmentReplacesTheSystemStore) {
  struct Case {
    const char* name;
    Env env;
    TrustLocations want;
  };
  // A colon-separated list of folders passes through unsplit. CURL_CA_BUNDLE displaces
  // SSL_CERT_FILE only, so the folder of SSL_CERT_DIR stays beside it. A variable set to "" counts
  // as unset: with CURL_CA_BUNDLE empty, "/u/f.pem" is used.
  const Case cases[] = {
      {"file", {std::nullopt, "/u/f.pem", std::nullopt}, {"/u/f.pem", ""}},
      {"folder", {std::nullopt, std::nullopt, "/u/a:/u/b"}, {"", "/u/a:/u/b"}},
      {"curl's file wins",
       {"/u/c.pem", "/u/f.pem", "/u/d"},
       {"/u/c.pem", "/u/d"}},
      {"empty names nothing", {"", "/u/f.pem", ""}, {"/u/f.pem", ""}},
  };
  TempDir system;
  // Gives the system folder a hash link, so that it would be chosen if the environment were
  // ignored, and a row with an empty dir really shows that it was left out.
  system.Write("certs/ac3e21a2.0", "");
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    EnvGuard ca_bundle{"CURL_CA_BUNDLE", each.env.ca_bundle};
    EnvGuard cert_file{"SSL_CERT_FILE", each.env.cert_file};
    EnvGuard cert_dir{"SSL_CERT_DIR", each.env.cert_dir};
    const TrustLocations trust =
        ChooseTrustLocations({system.File("bundle.pem"), system.File("certs")});
    EXPECT_EQ(trust.file, each.want.file);
    EXPECT_EQ(trust.dir, each.want.dir);
  }
}

// A FIFO would block whoever opens it until a writer came; a folder is no
// file of authorities either.
TEST(TrustStoreTest, OnlyRegularFilesAreRead) {
  TempDir user;
  user.Write("file.pem", "");
  user.Write("plain/ac3e21a2.0", "");
  // This folder mixes one good link with a README and, below, a FIFO and a directory under hashed
  // names, while "plain" holds nothing but a regular file.
  user.Write("mixed/ac3e21a2.0", "");
  user.Write("mixed/README", "");
  ASSERT_EQ(mkfifo(user.File("fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(user.File("mixed/5a3f09d2.0").c_str(), 0600), 0);
  std::filesystem::create_directory(user.File("mixed/0badc0de.1"));

  for (const std::string& odd : {user.File("fifo"), user.File("plain")}) {
    SCOPED_TRACE(odd);
    const Result<TrustLocations> trust = ReadableTrustLocations({odd, ""});
    ASSERT_FALSE(trust.ok());
    EXPECT_EQ(trust.error().message(),
              "cannot read trusted certificates from "
              "\"" +
                  odd + "\": not a regular file");
  }
  // A missing file is the library's to report.
  EXPECT_TRUE(ReadableTrustLocations({user.File("missing.pem"), ""}).ok());

  // "plain" can be handed on as a folder. "mixed" cannot, because whoever reads it by hash might
  // open the FIFO, so its usable files are listed singly in dir_files instead. README is left out
  // for its name, the FIFO and the directory for their kind.
  const Result<TrustLocations> trust = ReadableTrustLocations(
      {user.File("file.pem"), user.File("plain") + ":" + user.File("mixed")});
  ASSERT_TRUE(trust.ok());
  EXPECT_EQ(trust.value().file, user.File("file.pem"));
  EXPECT_EQ(trust.value().dir, user.File("plain"));
  EXPECT_EQ(trust.value().dir_files,
            std::vector<std::string>{user.File("mixed/ac3e21a2.0")});
}

}  // namespace
}  // namespace cirrun::http
