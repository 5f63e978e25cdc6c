// Where a request came from: Fetch Metadata first, else Origin or Referer
// against the request's own scheme, host and port.
#include <gtest/gtest.h>

#include "KvRequestOrigin.h"

namespace {

TEST(KvRequestOriginTest, OwnPagesOnly) {
  const char* N = nullptr;
  const struct { const char *site, *origin, *referer, *host, *https; bool own; } cases[] = {
      {"same-origin", N, N, "a:8462", N, true}, {"none", N, N, "a:8462", N, true},
      {"same-site", "http://a:8462", N, "a:8462", N, false}, {"cross-site", N, N, "a:8462", N, false},
      {"bogus", N, N, "a:8462", N, false},
      // No Fetch Metadata: Origin, else Referer, must name this origin.
      {N, "http://a:8462", N, "a:8462", N, true}, {N, "HTTP://A:8462", N, "a:8462", N, true},
      {N, "http://a:8463", N, "a:8462", N, false}, {N, "https://a:8462", N, "a:8462", N, false},
      {N, "https://a", N, "a", "on", true}, {N, "https://a:443", N, "a", "ON", true},
      {N, "http://b:8462", N, "a:8462", N, false}, {N, "null", N, "a:8462", N, false},
      {N, N, "http://a:8462/admin/bin/x.cgi?p=1", "a:8462", N, true},
      {N, N, "http://a:8462@evil:8462/", "a:8462", N, false}, {N, N, "http://a:84620/", "a:8462", N, false},
      {N, "http://a:8463", "http://a:8462/", "a:8462", N, false}, {N, N, N, "a:8462", N, false},
      {N, "http://a:8080", N, "a", N, false}, {N, "http://[::1]:8462", N, "[::1]:8462", N, true},
      {N, "http://a", N, "a:80", N, true}, {"", "http://a:8462", N, "a:8462", N, true},
      // No Host: the server's name and port.
      {N, "http://s:8080", N, N, N, true}, {N, "http://s", N, N, N, false},
  };
  for (const auto& c : cases) {
    const KvRequestOrigin o{c.site, c.origin, c.referer, c.host, "s", "8080", c.https};
    SCOPED_TRACE(o.Describe() + " host " + (c.host ? c.host : "-"));
    EXPECT_EQ(o.IsOwnPage() == 1, c.own);
  }
}

}  // namespace
