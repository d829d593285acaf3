#include "delivery/web/EMultipart.h"

#include <gtest/gtest.h>

#include "delivery/web/EWinInetErrors.h"
#include "tests/delivery/mail/MemoryMailFiles.h"

TEST(Multipart, BodyByteForByteWithAGapForAMissingFile) {
  MemoryMailFiles files;
  files.files["C:\\r\\a.txt"] = std::string("A\0\r\n--x", 7);
  files.files["C:\\r\\c.png"] = "";
  const std::string body = BuildMultipartBody(
      files, {"C:\\r\\a.txt", "C:\\r\\b.txt", "C:\\r\\c.png"}, {"a.txt", "b.txt", "c.png"},
      {"user", "build", "unpaired"}, "--B", {"ann", "42"});
  const std::string expected =
      "----B\r\nContent-Disposition: form-data; name=\"user\";\r\n\r\nann\r\n"
      "----B\r\nContent-Disposition: form-data; name=\"build\";\r\n\r\n42\r\n"
      "----B\r\nContent-Disposition: form-data; name=\"oz_upload_file_0\"; "
      "filename=\"a.txt\";\r\nContent-Type: application/octet-stream\r\n\r\n" +
      files.files["C:\\r\\a.txt"] +
      "\r\n"
      "----B\r\nContent-Disposition: form-data; name=\"oz_upload_file_2\"; "
      "filename=\"c.png\";\r\nContent-Type: application/octet-stream\r\n\r\n"
      "\r\n"
      "----B--\r\n";
  EXPECT_EQ(body, expected);
}

TEST(Multipart, BoundaryAndHeaders) {
  unsigned values[] = {0, 0xABCD, 70000};
  int next = 0;
  EXPECT_EQ(MakeUploadBoundary([&] { return values[next++]; }),
            std::string(27, '-') + "0000ABCD1171");
  EXPECT_EQ(MultipartContentTypeHeader("--B"), "Content-Type: multipart/form-data; boundary=--B");
  EXPECT_EQ(BasicAuthorizationHeader("Aladdin", "open sesame"),
            "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  EXPECT_EQ(BasicAuthorizationHeader("", "pw"), "Authorization: Basic OnB3");
  EXPECT_EQ(BasicAuthorizationHeader("", ""), "");
  EXPECT_EQ(FtpRemoteName("in", "a.txt"), "in/a.txt");
  EXPECT_EQ(FtpRemoteName("in/", "a.txt"), "in/a.txt");
  EXPECT_EQ(FtpRemoteName("", "a.txt"), "a.txt");
}

TEST(Multipart, StatusResultsAndRecordedLines) {
  EXPECT_EQ(HttpStatusResult("200"), 0);
  EXPECT_EQ(HttpStatusResult("302"), 302);
  EXPECT_EQ(HttpStatusResult("OK"), 2147483647);
  EXPECT_EQ(HttpStatusResult(""), 2147483647);
  EXPECT_EQ(WebResultLine("HTTP", 500, "Internal Server Error"),
            "HTTP error code: 500 (Internal Server Error)");
  EXPECT_EQ(WebResultLine("HTTPS", -1, ""),
            "HTTPS error code: -1 - Cannot find the \"wininet.dll\" library.");
  EXPECT_EQ(WebResultLine("FTP", 12345, ""), "FTP error code: 12345");
}

TEST(WinInetErrors, TableLookupAndServerResponseFirst) {
  ASSERT_EQ(WinInetErrorTable().size(), 46u);
  for (const std::string_view entry : WinInetErrorTable()) {
    EXPECT_EQ(entry[5], ' ');
    EXPECT_EQ(WinInetErrorText(std::stoi(std::string(entry.substr(0, 5))), ""), entry.substr(6));
  }
  EXPECT_EQ(WinInetErrorText(12038, ""), "SSL certificate host name field is incorrect.");
  EXPECT_EQ(WinInetErrorText(12045, ""),
            "The function is unfamiliar with the Certificate Authority that generated the "
            "server's certificate.");
  EXPECT_EQ(WinInetErrorText(12057, ""), "");
  EXPECT_EQ(WinInetErrorText(1203, ""), "");
  EXPECT_EQ(WinInetErrorText(12014, "530 Login incorrect.\r\n"), "530 Login incorrect.\r\n");
}
