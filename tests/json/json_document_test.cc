// The JSON document for scripts: every field whatever its omit mark, [] and
// {} for absent lists and maps, masking, indentation.
#include "json/json_document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/known_secrets.h"

namespace cirrun::json {
namespace {

// Records are filled, turned into text by ToJsonDocument and compared with the whole document, so
// order, indentation and masking are checked together. Each record lists its fields through
// Fields(), and the kind given there decides what is masked. The last test registers a secret
// first and then looks for it in the text, since that masking goes by content and not by field.
struct Part {
  std::string Id;
  std::string Password;

  static constexpr auto Fields() {
    // The password is written under its wire key, SparkPassword. The mask is the same for an empty
    // password as for a filled one, so the document does not reveal whether one is set.
    return std::make_tuple(Field("Id", &Part::Id, FieldKind::kOmitEmpty),
                           KeyedField("Password", "SparkPassword",
                                      &Part::Password, FieldKind::kSecret));
  }
};

// Embedded in the record below, its Region appears at the top level of the document, with no
// "Envelope" object around it.
struct Head {
  std::string Region;
  static constexpr auto Fields() {
    return std::make_tuple(Field("Region", &Head::Region));
  }
};

// One field of every kind a wire record declares.
struct Every {
  Head Envelope;
  std::string Name;
  int64_t Count = 0;
  int32_t Small = 0;
  bool On = false;
  Strings Tags;
  Slice<Part> Parts;
  Part One;
  MapDb Params;
  MapDb Conf;

  static constexpr auto Fields() {
    // The order here is the order in the document. Several fields carry kOmitEmpty so that the
    // all-empty case can show the mark has no effect here.
    return std::make_tuple(
        Embedded("Envelope", &Every::Envelope),
        KeyedField("Name", "JobName", &Every::Name, FieldKind::kOmitEmpty),
        Field("Count", &Every::Count, FieldKind::kOmitEmpty),
        Field("Small", &Every::Small), Field("On", &Every::On),
        Field("Tags", &Every::Tags, FieldKind::kOmitEmpty),
        Field("Parts", &Every::Parts), Field("One", &Every::One),
        Field("Params", &Every::Params, FieldKind::kSecretEntries),
        Field("Conf", &Every::Conf));
  }
};

TEST(ToJsonDocumentTest, WritesEveryFieldIndented) {
  Every filled;
  filled.Envelope.Region = "cn";
  filled.Name = "a\"b";
  // Needs more than 32 bits, so a writer that narrowed the number would be caught.
  filled.Count = -9000000000;
  filled.Small = 7;
  filled.On = true;
  filled.Tags = std::vector<std::string>{"x", "y"};
  filled.Parts = std::vector<Part>{{"p1", "pw1"}, {"", ""}};
  filled.One = {"o", "pw"};
  // With kSecretEntries the key decides: "--token" and "--qvs-secret-key" are masked, while
  // "--name" keeps its value. The map sorts its keys, so the output starts with "--name" although
  // it is given last.
  filled.Params = std::map<std::string, std::string>{
      {"--token", "tok"}, {"--qvs-secret-key", "k"}, {"--name", "n"}};
  filled.Conf = std::map<std::string, std::string>{};

  Every empty_lists = filled;
  // A list that is present but empty and, just below, a list and a map that are absent: the
  // document must not tell the two apart, giving [] or {} for both.
  empty_lists.Tags = std::vector<std::string>{};
  empty_lists.Parts.reset();
  empty_lists.Params.reset();

  struct Case {
    const char* name;
    Every record;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"every kind filled, credentials masked", filled,
       R"({
  "Region": "cn",
  "JobName": "a\"b",
  "Count": -9000000000,
  "Small": 7,
  "On": true,
  "Tags": [
    "x",
    "y"
  ],
  "Parts": [
    {
      "Id": "p1",
      "SparkPassword": "******"
    },
    {
      "Id": "",
      "SparkPassword": "******"
    }
  ],
  "One": {
    "Id": "o",
    "SparkPassword": "******"
  },
  "Params": {
    "--name": "n",
    "--qvs-secret-key": "******",
    "--token": "******"
  },
  "Conf": {}
})"},
      {"absent and empty lists and maps", empty_lists,
       R"({
  "Region": "cn",
  "JobName": "a\"b",
  "Count": -9000000000,
  "Small": 7,
  "On": true,
  "Tags": [],
  "Parts": [],
  "One": {
    "Id": "o",
    "SparkPassword": "******"
  },
  "Params": {},
  "Conf": {}
})"},
      {"all empty: omit marks ignored", Every{},
       R"({
  "Region": "",
  "JobName": "",
  "Count": 0,
  "Small": 0,
  "On": false,
  "Tags": [],
  "Parts": [],
  "One": {
    "Id": "",
    "SparkPassword": "******"
  },
  "Params": {},
  "Conf": {}
})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToJsonDocument(c.record), c.want);
  }
}

TEST(ToJsonDocumentTest, WritesListsOfRecordsAsArrays) {
  // An empty list stays on one line, without the line breaks that a filled one gets.
  EXPECT_EQ(ToJsonDocument(std::vector<Part>{}), "[]");
  EXPECT_EQ(ToJsonDocument(std::vector<Part>{{"a", "s"}, {"b", ""}}),
            R"([
  {
    "Id": "a",
    "SparkPassword": "******"
  },
  {
    "Id": "b",
    "SparkPassword": "******"
  }
])");
}

TEST(ToJsonDocumentTest, MasksKnownSecretsInsideAnyText) {
  RememberSecret("s3cr<t");
  Every record;
  record.Name = "job-s3cr<t";
  // The secret stands once as a whole key and once inside a value, so both places are covered.
  record.Conf = std::map<std::string, std::string>{{"s3cr<t", "xs3cr<t"}};
  const std::string document = ToJsonDocument(record);
  EXPECT_NE(document.find(R"("JobName": "job-******")"), std::string::npos);
  EXPECT_NE(document.find(R"("******": "x******")"), std::string::npos);
  // Searching for the first four characters also catches a secret that was masked only in part.
  EXPECT_EQ(document.find("s3cr"), std::string::npos);
}

}  // namespace
}  // namespace cirrun::json
