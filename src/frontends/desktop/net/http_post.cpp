/*
 * Sends one form POST through a libcurl that is loaded at run time, and turns the outcome into an
 * HttpAnswer. http_post checks the address first, then gets the function table from curl_library,
 * encodes the fields and blocks in the transfer. While it blocks, curl calls back on the same
 * thread: write_body gathers the answer in a Sink, and on_progress looks at the caller's cancel
 * flag. The function table is shared by all requests; the handle, the Sink and the encoded body
 * belong to one call.
 */
#include "frontends/desktop/net/http_post.hpp"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace dravelle::net {
namespace {

constexpr std::size_t kMaxBody = std::size_t{256} * 1024;  // a Graph answer is a few hundred bytes

// libcurl and the TLS, HTTP/2, LDAP and Kerberos libraries it brings are opened at the first
// request, not at the app's start: most runs never share.
struct Curl {
  // Each pointer's type must match libcurl's own declaration, since load casts whatever address it
  // finds to it.
  CURLcode (*global_init)(long) = nullptr;
  CURL* (*easy_init)() = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  char* (*easy_escape)(CURL*, const char*, int) = nullptr;
  void (*free)(void*) = nullptr;
};

template <typename Function>
bool load(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// The library's calls, or null when it cannot be opened; the library stays open for the run.
const Curl* curl_library() {
  // The initialiser runs once even when several threads make the first request together, so
  // curl_global_init does too. A failure is kept as well: after a null, later requests get null
  // without another try.
  static const Curl* loaded = []() -> const Curl* {
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static Curl api;
    const bool all = load(library, "curl_global_init", api.global_init) &&
                     load(library, "curl_easy_init", api.easy_init) &&
                     load(library, "curl_easy_cleanup", api.easy_cleanup) &&
                     load(library, "curl_easy_setopt", api.easy_setopt) &&
                     load(library, "curl_easy_perform", api.easy_perform) &&
                     load(library, "curl_easy_getinfo", api.easy_getinfo) &&
                     load(library, "curl_easy_strerror", api.easy_strerror) &&
                     load(library, "curl_easy_escape", api.easy_escape) &&
                     load(library, "curl_free", api.free);
    if (!all || api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &api;
  }();
  return loaded;
}

struct Sink {
  std::string body;
  bool too_long = false;
};

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t bytes = size * count;
  // The limit is 262144 bytes: a body of 262000 takes 144 more, while 145 trip it. The short count
  // makes curl fail the transfer, and too_long lets http_post tell this from other errors.
  if (sink->body.size() + bytes > kMaxBody) {
    sink->too_long = true;
    return 0;  // aborts the transfer
  }
  sink->body.append(data, bytes);
  return bytes;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  // A nonzero result makes curl abort, so a cancel comes back from easy_perform as an ordinary
  // error code.
  return cancel->load() ? 1 : 0;
}

// The fields a = "x y" and b = "1&2" become a=x%20y&b=1%262.
std::string encode(const Curl& api, CURL* curl, const FormFields& fields) {
  std::string out;
  for (const auto& [key, value] : fields) {
    if (!out.empty()) out += '&';
    const auto escape = [&api, curl](const std::string& text) {
      // curl allocates the escaped text, so it must go back through curl_free; a null result
      // counts as empty text.
      std::unique_ptr<char, void (*)(void*)> escaped(
          api.easy_escape(curl, text.c_str(), static_cast<int>(text.size())), api.free);
      return escaped ? std::string(escaped.get()) : std::string();
    };
    out += escape(key);
    out += '=';
    out += escape(value);
  }
  return out;
}

bool is_loopback_http(std::string_view url) {
  for (const std::string_view host : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:",
                                      "http://localhost/", "http://[::1]:", "http://[::1]/"}) {
    if (url.starts_with(host)) return true;
  }
  return false;
}

}  // namespace

bool url_allowed(std::string_view url, const HttpLimits& limits) {
  if (url.starts_with("https://")) return url.size() > 8;
  return limits.allow_loopback_http && is_loopback_http(url);
}

HttpAnswer http_post(const std::string& url, const FormFields& fields, const HttpLimits& limits,
                     const std::atomic<bool>& cancel) {
  HttpAnswer answer;
  if (!url_allowed(url, limits)) {
    answer.failure = "address refused";
    return answer;
  }
  const Curl* library = curl_library();
  if (library == nullptr) {
    answer.failure = "no libcurl";
    return answer;
  }
  const Curl& api = *library;
  std::unique_ptr<CURL, void (*)(CURL*)> curl(api.easy_init(), api.easy_cleanup);
  if (!curl) {
    answer.failure = "no transfer handle";
    return answer;
  }
  CURL* handle = curl.get();
  std::string body = encode(api, handle, fields);
  Sink sink;
  // curl reads numeric options as long through the variadic call, hence the L suffixes and casts
  // below.
  api.easy_setopt(handle, CURLOPT_URL, url.c_str());
  api.easy_setopt(handle, CURLOPT_PROTOCOLS_STR,
                  limits.allow_loopback_http ? "https,http" : "https");
  api.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  api.easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  api.easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  api.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);  // a worker thread must not take signals
  api.easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.timeout.count()));
  api.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.timeout.count()));
  api.easy_setopt(handle, CURLOPT_POST, 1L);
  // curl keeps only this pointer, so body must stay alive and unchanged until easy_perform
  // returns.
  api.easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
  api.easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  api.easy_setopt(handle, CURLOPT_WRITEFUNCTION, &write_body);
  api.easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
  // Without this curl does not call on_progress, and a cancel would go unseen.
  api.easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  api.easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &on_progress);
  api.easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));

  const CURLcode code = api.easy_perform(handle);
  // The body carries a token; leave no copy of it behind in freed memory.
  std::fill(body.begin(), body.end(), '\0');
  if (code != CURLE_OK) {
    answer.failure = sink.too_long ? "answer too long" : api.easy_strerror(code);
    return answer;
  }
  // Any final HTTP status counts as reached, a 404 or 500 too; only status tells them apart.
  answer.reached = true;
  api.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &answer.status);
  answer.body = std::move(sink.body);
  return answer;
}

}  // namespace dravelle::net
