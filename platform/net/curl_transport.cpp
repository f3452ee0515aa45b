// The libcurl transport: one multi handle per transport, polled without blocking from the frame.
// Sockets are watched through an epoll set (curl's socket interface), so a frame with hundreds of
// idle transfers costs one epoll_wait, not a visit of every transfer.
#include "platform/net/http.h"

#include <curl/curl.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>

namespace Engine::Net {

namespace {

// curl's global set-up has to come before any handle is made and is wanted once per process,
// however many transports there are.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Short texts only: these reach toasts. Never the URL or curl's own detail line.
std::string ErrorText(CURLcode code, bool tooLarge) {
  // When OnData refuses a chunk, curl reports a plain write error, which would end up as "Network
  // error" below; the flag keeps the real cause.
  if (tooLarge) return std::string(kErrorTooLarge);
  switch (code) {
  case CURLE_FILESIZE_EXCEEDED: return std::string(kErrorTooLarge);
  case CURLE_UNSUPPORTED_PROTOCOL:
  case CURLE_URL_MALFORMAT: return std::string(kErrorUnsupportedUrl);
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_RESOLVE_PROXY: return "Cannot resolve destination host";
  case CURLE_COULDNT_CONNECT: return "Cannot connect to destination host";
  case CURLE_OPERATION_TIMEDOUT: return "Request timeout";
  case CURLE_TOO_MANY_REDIRECTS: return "Too many redirects";
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_SSL_CACERT_BADFILE:
  case CURLE_SSL_ISSUER_ERROR:
  case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return "Certificate not trusted";
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_SSL_CERTPROBLEM:
  case CURLE_SSL_CIPHER:
  case CURLE_USE_SSL_FAILED: return "Secure connection failed";
  case CURLE_GOT_NOTHING:
  case CURLE_RECV_ERROR:
  case CURLE_SEND_ERROR:
  case CURLE_PARTIAL_FILE:
  case CURLE_WEIRD_SERVER_REPLY: return "Connection lost";
  default: return "Network error";
  }
}

// Start puts a configured easy handle into the multi handle, and Poll then drives it: socket
// events and the timer go into curl, which calls OnData, OnSocket and OnTimer from inside those
// calls. Finished transfers are read from curl's message queue, released and reported to their
// WebRequest. Each transfer leaves the map once, through Poll, Cancel or the destructor, and
// Release frees its curl objects.
class CurlTransport final : public RequestFactory {
public:
  explicit CurlTransport(TransportSettings settings) : settings_(std::move(settings)) {
    GlobalInit();
    multi_ = curl_multi_init();
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    // The callbacks are set only when both handles exist. Without epoll, Poll falls back to
    // curl_multi_perform; without a multi handle, Start fails every request and the map stays
    // empty.
    if (multi_ && epoll_ >= 0) {
      curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlTransport::OnSocket);
      curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
      curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlTransport::OnTimer);
      curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    }
  }

  ~CurlTransport() override {
    for (auto& [easy, transfer] : transfers_) {
      // The cancel function holds a plain pointer to this transport, so it must be gone before the
      // transport is.
      if (auto request = transfer->request.lock()) request->SetCancel(nullptr);
      Release(*transfer);
    }
    transfers_.clear();
    // Goes before closing the epoll descriptor, since curl may still call OnSocket to remove
    // sockets while it shuts its connections.
    if (multi_) curl_multi_cleanup(multi_);
    if (epoll_ >= 0) close(epoll_);
  }

  void Start(const std::shared_ptr<WebRequest>& request) override {
    CURL* easy = multi_ ? curl_easy_init() : nullptr;
    if (!easy) {
      request->Fail("Network error");
      return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->easy = easy;
    transfer->request = request;
    transfer->owner = request; // the options' body must live as long as the transfer
    transfer->cap = request->Options().maxReplyBytes;
    Configure(*transfer, request->Options());
    // Adding the handle makes curl ask for a timeout through OnTimer, and that is what gets the
    // transfer going at a later Poll.
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      Release(*transfer);
      request->Fail("Network error");
      return;
    }
    CURL* key = easy;
    transfers_.emplace(key, std::move(transfer));
    // Captures the map key, not the transfer, so a cancel after the transfer has left the map
    // finds nothing and does nothing.
    request->SetCancel([this, key] { Cancel(key); });
  }

  void Poll() override {
    if (transfers_.empty()) return;
    int running = 0;
    if (epoll_ < 0) {
      curl_multi_perform(multi_, &running);
    } else {
      epoll_event events[64];
      int n = 0;
      do {
        // The zero timeout returns at once. A full batch of 64 may mean more are ready, so it asks
        // again; an error gives -1, which skips the inner loop and ends the outer one.
        n = epoll_wait(epoll_, events, 64, 0);
        for (int i = 0; i < n; ++i) {
          int mask = 0;
          if (events[i].events & EPOLLIN) mask |= CURL_CSELECT_IN;
          if (events[i].events & EPOLLOUT) mask |= CURL_CSELECT_OUT;
          if (events[i].events & (EPOLLERR | EPOLLHUP)) mask |= CURL_CSELECT_ERR;
          curl_multi_socket_action(multi_, events[i].data.fd, mask, &running);
        }
      } while (n == 64);
      if (timerDue_ && std::chrono::steady_clock::now() >= *timerDue_) {
        // Cleared before the call, because curl may set a new deadline through OnTimer during it,
        // and clearing afterwards would lose that one.
        timerDue_.reset();
        curl_multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
      }
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = transfers_.find(msg->easy_handle);
      if (it == transfers_.end()) continue;
      std::unique_ptr<Transfer> transfer = std::move(it->second);
      transfers_.erase(it);
      // The result and the status are read before Release: the message and the easy handle are no
      // longer valid once the handle is removed and cleaned up.
      const CURLcode result = msg->data.result;
      long status = 0;
      curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
      Release(*transfer);
      std::shared_ptr<WebRequest> request = transfer->request.lock();
      // Release has dropped the transfer's own reference, so a null here means nobody else holds
      // the request and there is no one to tell.
      if (!request) continue;
      request->SetCancel(nullptr);
      // curl counts a 404 as CURLE_OK, so HTTP errors go through Finish, which turns the status
      // into an error and keeps the body.
      if (result == CURLE_OK && !transfer->tooLarge)
        request->Finish(status, std::move(transfer->data));
      else
        request->Fail(ErrorText(result, transfer->tooLarge));
    }
  }

private:
  // Lives behind a unique_ptr so its address stays the same when the pointer moves into the map:
  // curl holds that address for OnData. owner keeps the request, and with it the body, alive until
  // Release; request is the weak link used for reporting.
  struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::weak_ptr<WebRequest> request;
    std::shared_ptr<WebRequest> owner;
    Bytes data;
    std::size_t cap = 0;
    bool tooLarge = false;
  };

  // curl calls this when it starts, changes or stops its interest in a socket.
  static int OnSocket(CURL*, curl_socket_t socket, int what, void* user, void*) {
    auto& self = *static_cast<CurlTransport*>(user);
    if (what == CURL_POLL_REMOVE) {
      epoll_ctl(self.epoll_, EPOLL_CTL_DEL, socket, nullptr);
      return 0;
    }
    epoll_event ev{};
    ev.events = ((what & CURL_POLL_IN) ? EPOLLIN : 0u) | ((what & CURL_POLL_OUT) ? EPOLLOUT : 0u);
    ev.data.fd = socket;
    // MOD comes first and ADD follows only if the socket is not in the set, so no list of known
    // sockets is needed. This also covers a descriptor number that was closed and handed out
    // again.
    if (epoll_ctl(self.epoll_, EPOLL_CTL_MOD, socket, &ev) != 0 && errno == ENOENT)
      epoll_ctl(self.epoll_, EPOLL_CTL_ADD, socket, &ev);
    return 0;
  }

  // curl keeps one timer for the whole multi handle, so a new value replaces the old one. A
  // negative value means no timer; 0 makes it due at the next check.
  static int OnTimer(CURLM*, long timeoutMs, void* user) {
    auto& self = *static_cast<CurlTransport*>(user);
    if (timeoutMs < 0)
      self.timerDue_.reset();
    else
      self.timerDue_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    return 0;
  }

  static std::size_t OnData(char* ptr, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Checked before the bytes are stored, so data never grows past the cap: with a cap of 100 and
    // 90 held, a chunk of 20 is refused whole.
    if (transfer.data.size() + n > transfer.cap) {
      transfer.tooLarge = true;
      return 0; // ends the transfer with a write error
    }
    transfer.data.insert(transfer.data.end(), ptr, ptr + n);
    curl_off_t expected = -1;
    curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    // The expected length is -1 when the server gave none, and progress then stays as it was. With
    // 25 of 100 bytes received it is 0.25.
    if (auto request = transfer.request.lock(); request && expected > 0)
      request->SetProgress(std::min(1.0f, float(double(transfer.data.size()) / double(expected))));
    return n;
  }

  void Configure(Transfer& transfer, const RequestOptions& options) {
    CURL* easy = transfer.easy;
    curl_easy_setopt(easy, CURLOPT_URL, options.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    // Keeps libcurl from using signals, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Only the web, redirects included; a server can't send us to file:// or the like.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, long(kMaxRedirects));
    // Checks the certificate chain; the 2 below also requires the certificate to match the host
    // name.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.trustedCertificatesPem.empty()) {
      curl_blob blob{};
      blob.data = settings_.trustedCertificatesPem.data();
      blob.len = settings_.trustedCertificatesPem.size();
      // curl takes its own copy, so the blob need not outlive this call.
      blob.flags = CURL_BLOB_COPY;
      curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
      // Clears the default certificate directory too, or its certificates could be accepted
      // besides the given ones.
      curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    // Lets curl refuse early when the server announces too large a size; OnData catches replies
    // whose size is not known beforehand.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransport::OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Parkline");
    if (options.method == Method::Post) {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      // With an explicit size, zero bytes inside the body do not cut it short. curl keeps only the
      // pointer passed below, so the body must stay unchanged until Release.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(options.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                       options.body.empty() ? "" : reinterpret_cast<const char*>(options.body.data()));
    }
    // curl copies each string it appends, so the temporary text may go; the list itself must last
    // as long as the handle.
    for (const auto& [name, value] : options.headers)
      transfer.headers = curl_slist_append(transfer.headers, (name + ": " + value).c_str());
    // The body goes as one buffer right away, without waiting for a 100-continue.
    if (options.method == Method::Post) transfer.headers = curl_slist_append(transfer.headers, "Expect:");
    if (transfer.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
  }

  // The order matters: the handle leaves the multi handle before its clean-up, and the header list
  // and the request's body go only after curl has stopped using them. Cleared pointers make a
  // second call do nothing.
  void Release(Transfer& transfer) {
    if (transfer.easy) {
      curl_multi_remove_handle(multi_, transfer.easy);
      curl_easy_cleanup(transfer.easy);
      transfer.easy = nullptr;
    }
    if (transfer.headers) {
      curl_slist_free_all(transfer.headers);
      transfer.headers = nullptr;
    }
    transfer.owner.reset();
  }

  // Reached through WebRequest::Abort or a time-out in Http::Poll; the caller records the outcome,
  // so nothing is reported here.
  void Cancel(CURL* key) {
    auto it = transfers_.find(key);
    if (it == transfers_.end()) return;
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    transfers_.erase(it);
    Release(*transfer);
  }

  TransportSettings settings_;
  CURLM* multi_ = nullptr;
  int epoll_ = -1;
  // When curl wants CURL_SOCKET_TIMEOUT handled next.
  std::optional<std::chrono::steady_clock::time_point> timerDue_;
  std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
};

} // namespace

std::shared_ptr<RequestFactory> MakeCurlTransport(TransportSettings settings) {
  return std::make_shared<CurlTransport>(std::move(settings));
}

} // namespace Engine::Net
