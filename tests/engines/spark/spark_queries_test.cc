// The Spark engine's query calls as they go out.
#include "engines/spark/spark_queries.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/error_text.h"
#include "support/fake_http_transport.h"
#include "support/log_capture.h"

namespace cirrun::engines::spark {
namespace {

// Pins the whole request of one log page call, down to the order of the query parameters.
TEST(SparkQueriesTest, LogPageQueryNamesThePageInDecimal) {
  cirrun::testing::LogCapture log;
  auto client = api::NewClient({.AccessKeyId = "AKID",
                                .AccessKeySecret = "s3cret",
                                .Region = "cn-north",
                                .Endpoint = "http://127.0.0.1:8080"});
  ASSERT_OK(client);
  // The test keeps its own shared pointer after handing the transport to the client, so the
  // recorded requests can be read once the call returns.
  auto transport = std::make_shared<api::testing::FakeHttpTransport>();
  client.value()->SetTransport(transport);
  datas::SparkLogRequest request{
      .PodName = "driver 1", .Page = 3, .Size = 10000, .From = -1};
  ASSERT_OK(FetchLogPage(*client.value(), request));
  ASSERT_EQ(transport->requests.size(), 1u);
  // A From of -1 is sent as it is rather than left out, and the space in "driver 1" becomes a plus
  // sign. The action goes out twice, here in the query and again as a header.
  EXPECT_EQ(transport->requests[0].url,
            "http://127.0.0.1:8080?Action=GetSparkLog&Region=cn-north&"
            "Version=2024-08-14&from=-1&page=3&pod=driver+1&size=10000");
  EXPECT_EQ(transport->HeaderOf(0, "Action"), "GetSparkLog");
}

}  // namespace
}  // namespace cirrun::engines::spark
