// Where a request came from: Fetch Metadata first, else Origin or Referer
// against the request's own scheme, host and port.
#include <gtest/gtest.h>

#include "KvRequestOrigin.h"

namespace {

TEST(KvRequestOriginTest, OwnPagesOnly) {
  const struct { const char *site, *origin, *referer, *host, *https; bool own; } cases[] = {
      {"same-origin", nullptr, nullptr, "a:8462", nullptr, true},
      {"none", nullptr, nullptr, "a:8462", nullptr, true},
      {"same-site", "http://a:8462", nullptr, "a:8462", nullptr, false},
      {"cross-site", nullptr, nullptr, "a:8462", nullptr, false},
      {"bogus", nullptr, nullptr, "a:8462", nullptr, false},
      // No Fetch Metadata: Origin, else Referer, must name this origin.
      {nullptr, "http://a:8462", nullptr, "a:8462", nullptr, true},
      {nullptr, "HTTP://A:8462", nullptr, "a:8462", nullptr, true},
      {nullptr, "http://a:8463", nullptr, "a:8462", nullptr, false},
      {nullptr, "https://a:8462", nullptr, "a:8462", nullptr, false},
      {nullptr, "https://a", nullptr, "a", "on", true},
      {nullptr, "https://a:443", nullptr, "a", "ON", true},
      {nullptr, "http://b:8462", nullptr, "a:8462", nullptr, false},
      {nullptr, "null", nullptr, "a:8462", nullptr, false},
      {nullptr, nullptr, "http://a:8462/admin/bin/x.cgi?p=1", "a:8462", nullptr, true},
      {nullptr, nullptr, "http://a:8462@evil:8462/", "a:8462", nullptr, false},
      {nullptr, nullptr, "http://a:84620/", "a:8462", nullptr, false},
      {nullptr, "http://a:8463", "http://a:8462/", "a:8462", nullptr, false},
      {nullptr, nullptr, nullptr, "a:8462", nullptr, false},
      {nullptr, "http://a:8080", nullptr, "a", nullptr, false},
      {nullptr, "http://[::1]:8462", nullptr, "[::1]:8462", nullptr, true},
      {nullptr, "http://a", nullptr, "a:80", nullptr, true},
      {"", "http://a:8462", nullptr, "a:8462", nullptr, true},
      // No Host: the server's name and port.
      {nullptr, "http://s:8080", nullptr, nullptr, nullptr, true},
      {nullptr, "http://s", nullptr, nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    const KvRequestOrigin o{c.site, c.origin, c.referer, c.host, "s", "8080", c.https};
    SCOPED_TRACE(o.Describe() + " host " + (c.host ? c.host : "-"));
    EXPECT_EQ(o.IsOwnPage() == 1, c.own);
  }
}

}  // namespace
