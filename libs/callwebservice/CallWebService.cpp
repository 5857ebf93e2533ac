// The web-service call over libcurl; the protocol and the limits are described
// in CallWebService.h.
#include "CallWebService.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

// C linkage keeps the plain name for lookup at run time, and default visibility exports it even
// when the library is built with hidden symbols.
#define CWS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The last error of each thread, under a thread key rather than thread_local:
// the leak checker misreads the thread-local block of a library opened at run
// time and can crash at exit, and this library is always opened at run time.
pthread_key_t errorKey;
pthread_once_t errorOnce = PTHREAD_ONCE_INIT;

// The key is made once per process and the string on a thread's first use; the key's destructor
// deletes the string when the thread ends. Each thread therefore sees only its own error.
std::string& LastError() {
    pthread_once(&errorOnce, [] {
        pthread_key_create(&errorKey, [](void* p) { delete static_cast<std::string*>(p); });
    });
    auto* e = static_cast<std::string*>(pthread_getspecific(errorKey));
    if (!e) {
        e = new std::string;
        pthread_setspecific(errorKey, e);
    }
    return *e;
}

// Only a whole positive decimal number counts: "3000" gives 3000, while "30s", "0", "-5" and an
// empty value give the fallback. errno is cleared first because strtol sets it on overflow but
// does not reset it on success.
long Setting(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(v, &end, 10);
    return errno == 0 && end && *end == '\0' && n > 0 ? n : fallback;
}

// The environment is read whenever a Limits is made, which is once per call.
struct Limits {
    long ConnectMs = Setting("KV_WEBSERVICE_CONNECT_MS", 5000);
    long TotalMs = Setting("KV_WEBSERVICE_TIMEOUT_MS", 30000);
    // 8L << 20 is 8,388,608 bytes, or 8 MiB.
    long MaxBytes = Setting("KV_WEBSERVICE_MAX_BYTES", 8L << 20);
};

// TooLarge records why the transfer was stopped, since curl itself reports only a write error.
struct Body {
    std::string Text;
    std::size_t Max = 0;
    bool TooLarge = false;
};

// curl calls this for each piece received and takes any result other than n as a failure. With Max
// 100 and 90 bytes held, a piece of 20 is refused whole, while a piece of 10 still fits.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const std::size_t n = size * count;
    if (body->Text.size() + n > body->Max) {
        body->TooLarge = true;
        return 0; // aborts the transfer
    }
    body->Text.append(data, n);
    return n;
}

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may take only part of the text, so the loop goes on from where it stopped; a call
        // interrupted by a signal is repeated.
        const ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    return true;
}

// Temporary file beside the target, then rename: the target is whole or untouched.
bool WriteResult(const std::string& path, const std::string& text, std::string& why) {
    // mkstemp fills in the X characters in place, so the string must be writable. Being in the
    // same directory keeps the rename within one file system.
    std::string tmp = path + ".part-XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        why = "cannot create a file beside " + path + ": " + std::strerror(errno);
        return false;
    }
    // The content is forced to disk before the rename gives it the final name.
    const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    // Saved at once, because close may change errno before the message is made.
    const int err = errno;
    // close stands first so that the descriptor is released even after a failed write; the rename
    // runs only if everything before it succeeded.
    if (::close(fd) != 0 || !ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        why = "cannot write " + path + ": " + std::strerror(ok ? errno : err);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

// The method is escaped so that it stays one path segment: "Get Order" is appended as
// "Get%20Order". A slash is added only if the endpoint does not end in one.
std::string Url(CURL* curl, const std::string& endpoint, const std::string& method) {
    char* escaped = curl_easy_escape(curl, method.c_str(), static_cast<int>(method.size()));
    std::string url = endpoint;
    if (url.empty() || url.back() != '/') url += '/';
    url += escaped ? escaped : "";
    curl_free(escaped);
    return url;
}

// Returns the failure code, so that callers can store the reason and leave in one statement.
int Fail(const std::string& why) {
    LastError() = why;
    return 1;
}

int Call(const char* endpoint, const char* method, const char* request, const char* resultFile) {
    if (!endpoint || !*endpoint) return Fail("no service address");
    if (!method || !*method) return Fail("no method name");
    if (!resultFile || !*resultFile) return Fail("no result file");
    static std::once_flag init;
    // The global set-up must run once and before any handle is made, even if several threads make
    // their first call together.
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    CURL* curl = curl_easy_init();
    if (!curl) return Fail("the HTTP client cannot be started");
    const Limits limits;
    Body body;
    body.Max = static_cast<std::size_t>(limits.MaxBytes);
    char message[CURL_ERROR_SIZE] = {};
    const std::string url = Url(curl, endpoint, method);
    // curl does not copy the data given as POSTFIELDS, so this string must live until the transfer
    // is over. A null request is sent as an empty body.
    const std::string payload = request ? request : "";
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml; charset=UTF-8");
    // An empty Expect header stops curl from asking for "100 Continue" and waiting for it before
    // it sends a larger body.
    headers = curl_slist_append(headers, "Expect:");

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed; its 3xx status then fails the status check below.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for timeouts, which would disturb a host program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.ConnectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.TotalMs);
    // Works on the size the server announces; Collect counts the bytes that really arrive, which
    // also covers answers without a length.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.MaxBytes));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(payload.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);

    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    // Has to be read before the handle is cleaned up; it stays 0 if no answer came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    const std::string limit = std::to_string(limits.MaxBytes);
    // Tested before the general case, because a stop by Collect also sets rc and would otherwise
    // be reported as a plain write error.
    if (body.TooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        return Fail("the answer of " + url + " is larger than " + limit + " bytes");
    if (rc == CURLE_OPERATION_TIMEDOUT)
        return Fail(url + " did not answer in time: " + (*message ? message : "timeout"));
    if (rc != CURLE_OK)
        return Fail("cannot call " + url + ": " + (*message ? message : curl_easy_strerror(rc)));
    // curl counts an HTTP error status as a successful transfer, so it is checked here, before the
    // result file is touched.
    if (status < 200 || status > 299)
        return Fail(url + " answered with HTTP status " + std::to_string(status));
    std::string why;
    if (!WriteResult(resultFile, body.Text, why)) return Fail(why);
    // Cleared on success, so that an earlier failure on this thread is not reported again.
    LastError().clear();
    return 0;
}

} // namespace

CWS_EXPORT int CallWebServiceFx(const char* endpoint, const char* method, const char* request,
                                const char* resultFile) {
    try {
        return Call(endpoint, method, request, resultFile);
    } catch (const std::exception& e) { // nothing may cross into the caller
        return Fail(e.what());
    } catch (...) {
        return Fail("unexpected failure");
    }
}

// The text belongs to the library and to the calling thread: it must be read on the thread that
// made the call, copied before that thread's next call, and not freed.
CWS_EXPORT const char* CallWebServiceError(void) {
    return LastError().c_str();
}
