#include "delivery/web/EWebSend.h"

#include <gtest/gtest.h>

#include "report/options/ECustomizedTexts.h"

namespace {

class RecordingStatus final : public ISendStatus {
 public:
  std::vector<std::string> events;
  bool showing = true;  // the send-progress dialog, closed by EndSendDialog
  bool DialogShowing() override { return showing; }
  void SetSendCounters(int current, int count) override {
    events.push_back("counters " + std::to_string(current) + "/" + std::to_string(count));
  }
  void SetSendStatus(const std::string& text) override { events.push_back(text); }
  void SetSendProgress(int percent) override { events.push_back("bar " + std::to_string(percent)); }
  void EndSendDialog() override {
    events.push_back("end");
    showing = false;
  }
};

class RecordingOutput final : public IDeliveryErrorOutput {
 public:
  std::vector<std::string> boxes;
  void DebugOutput(const std::string&) override {}
  void ShowErrorBox(const std::string& text) override { boxes.push_back(text); }
};

struct Harness {
  RecordingStatus status;
  RecordingOutput output;
  std::vector<THttpUpload> http;
  std::vector<TFtpUpload> ftp;
  int result = 0;
  std::string errorText;

  TWebServices Services() {
    TWebServices s;
    s.Http = [this](const THttpUpload& u, std::string& text, const TUploadProgress& progress) {
      http.push_back(u);
      progress(0, 3000, 0);
      progress(1, 3000, 0);
      progress(2, 3000, 1024);
      progress(2, 3000, 3000);
      text = errorText;
      return result;
    };
    s.Ftp = [this](const TFtpUpload& u, std::string& text, const TUploadProgress&) {
      ftp.push_back(u);
      text = errorText;
      return result;
    };
    s.Status = &status;
    s.ErrorOutput = &output;
    s.Text = [](int index) { return std::string(DefaultCustomizedText(index)); };
    return s;
  }
};

TWebDelivery Delivery(TWebChannel channel) {
  TWebDelivery d;
  d.Channel = channel;
  d.UploadURL = "https://urluser:urlpass@reports.example:8443/in/box/";
  d.UploadPort = 0x10000 + 8080;
  d.UploadLogin = "dev";
  d.UploadPassword = "pw";
  d.Attachments = {"C:\\t\\a.osk", "C:\\t\\b.png"};
  d.RemoteNames = {"a_20261207103130.osk", "b_20261207103130.png"};
  d.FieldNames = {"product"};
  d.FieldValues = {"Dialmoor"};
  return d;
}

}  // namespace

TEST(WebSend, HttpsTakesHostAndPathFromTheAddressAndPortAndLoginFromTheOptions) {
  Harness h;
  ResetDeliveryError();
  ASSERT_TRUE(SendReportByWeb(Delivery(wcHttps), h.Services()));
  ASSERT_EQ(h.http.size(), 1u);
  const THttpUpload& u = h.http[0];
  EXPECT_EQ(u.Host, "reports.example");
  EXPECT_EQ(u.Path, "in/box");
  EXPECT_EQ(u.Port, 8080);  // the option's low 16 bits, not the address's 8443
  EXPECT_EQ(u.User, "dev");
  EXPECT_EQ(u.Password, "pw");
  EXPECT_TRUE(u.Secure);
  EXPECT_EQ(u.FileNames[1], "b_20261207103130.png");
  EXPECT_EQ(u.FieldValues, std::vector<std::string>{"Dialmoor"});
  const std::vector<std::string> expected = {
      "counters 0/0", "bar 0", "Connecting with server...", "Connected with server.",
      "Sending message...", "bar 34", "Sending message...", "bar 100", "end"};
  EXPECT_EQ(h.status.events, expected);
  EXPECT_EQ(LastDeliveryError().Code, eeNone);
}

TEST(WebSend, FailuresAreRecordedWithTheChannelsNameAndCode) {
  struct Case {
    TWebChannel channel;
    int result;
    std::string text;
    TOskedaLogErrorCode code;
    std::string line;
  };
  const Case cases[] = {
      {wcHttp, 500, "Internal Server Error", eeWebHTTPError,
       "HTTP error code: 500 (Internal Server Error)"},
      {wcHttps, 12038, "SSL certificate host name field is incorrect.", eeWebHTTPSError,
       "HTTPS error code: 12038 (SSL certificate host name field is incorrect.)"},
      {wcFtp, -1, "", eeWebFTPError, "FTP error code: -1 - Cannot find the \"wininet.dll\" library."},
      {wcFtp, 12345, "", eeWebFTPError, "FTP error code: 12345"},
  };
  for (const Case& c : cases) {
    Harness h;
    h.result = c.result;
    h.errorText = c.text;
    ResetDeliveryError();
    EXPECT_FALSE(SendReportByWeb(Delivery(c.channel), h.Services()));
    EXPECT_EQ(LastDeliveryError().Code, c.code);
    EXPECT_EQ(LastDeliveryError().Text, c.line);
    EXPECT_EQ(h.output.boxes, std::vector<std::string>{c.line});
    EXPECT_EQ(h.status.events.back(), "end");
  }
  // Without the progress dialog nobody watched the upload: recorded, but no box.
  Harness quiet;
  quiet.status.showing = false;
  quiet.result = 500;
  EXPECT_FALSE(SendReportByWeb(Delivery(wcHttp), quiet.Services()));
  EXPECT_EQ(LastDeliveryError().Code, eeWebHTTPError);
  EXPECT_TRUE(quiet.output.boxes.empty());
}

TEST(WebSend, AnEmptyListSucceedsOverHttpWithoutConnectingButStillGoesToFtp) {
  Harness h;
  h.result = 12029;
  TWebDelivery d = Delivery(wcHttp);
  d.Attachments.clear();
  d.RemoteNames.clear();
  ResetDeliveryError();
  EXPECT_TRUE(SendReportByWeb(d, h.Services()));
  EXPECT_TRUE(h.http.empty());
  d.Channel = wcFtp;
  h.result = 0;
  EXPECT_TRUE(SendReportByWeb(d, h.Services()));
  ASSERT_EQ(h.ftp.size(), 1u);
  EXPECT_EQ(h.ftp[0].Folder, "in/box");
}
