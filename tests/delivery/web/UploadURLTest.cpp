#include "delivery/web/EUploadURL.h"

#include <gtest/gtest.h>

namespace {

std::string Parts(std::string_view url) {
  TUploadTarget t;
  if (!ParseUploadURL(url, t)) return "fails";
  return t.Scheme + "|" + t.User + "|" + t.Password + "|" + t.Host + "|" + std::to_string(t.Port) +
         "|" + t.Path;
}

}  // namespace

TEST(UploadURL, EveryPartSplitOffWhenItsSeparatorIsThere) {
  EXPECT_EQ(Parts("ftp://user:pass@files.example.org/reports/in/"),
            "ftp|user|pass|files.example.org|0|reports/in");
  EXPECT_EQ(Parts("  http://www.example.org/upload.php  "), "http|||www.example.org|0|upload.php");
  EXPECT_EQ(Parts("www.example.org"), "|||www.example.org|0|");
  EXPECT_EQ(Parts(""), "||||0|");
  // No colon before the at sign: the part before it is taken as the password.
  EXPECT_EQ(Parts("ftp://anon@host/dir"), "ftp||anon|host|0|dir");
}

TEST(UploadURL, PartsWithOtherCharactersStayInThePath) {
  EXPECT_EQ(Parts("http://my_host/up"), "http||||0|my_host/up");
  EXPECT_EQ(Parts("ftp://us_er:p@ss@host/x"), "ftp||||0|us_er:p@ss@host/x");
  EXPECT_EQ(Parts("ht+tp://host/a/b/"), "||||0|ht+tp://host/a/b");
}

TEST(UploadURL, PortAtTheEndOrAfterTheHostIsRemoved) {
  EXPECT_EQ(Parts("http://www.example.org:8080"), "http|||www.example.org|8080|");
  EXPECT_EQ(Parts("https://host:443/"), "https|||host|443|");
  EXPECT_EQ(Parts("http://host/cgi:81"), "http|||host|81|cgi");
  EXPECT_EQ(Parts("http://host:8080/upload.php"), "http|||host|8080|upload.php");
  EXPECT_EQ(Parts("ftp://u:p@host:2121/in/"), "ftp|u|p|host|2121|in");
  // A colon without digits is no port; digits beyond a port number fail the parse.
  EXPECT_EQ(Parts("http://host:/"), "http|host|||0|");
  EXPECT_EQ(Parts("http://host:65536"), "fails");
  EXPECT_EQ(Parts("http://host:99999999999999999999/x"), "fails");
  EXPECT_EQ(Parts("http://host:0065535"), "http|||host|65535|");
}
