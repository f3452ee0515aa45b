#pragma once
// The system's plain HTTP requests: GET of an address and POST of a form. Callers hand over a
// request with two callbacks and an optional time-out and return at once; one persistent component
// ("HttpManager(Auto)", made on first use) walks the pending requests once per frame on the main
// thread and reports progress, completion, error or time-out.
//
// Each frame, reading the real time once: a finished request is removed and reported (its error
// text, empty on success); else one whose time-out (seconds, > 0) has passed is reported as
// "TimeOut", removed, and its transfer aborted; then, in every case, its progress is reported, so
// a finished or timed-out request gets one last progress report after its completion. Requests
// queued from a callback are seen in the same walk; a callback that throws is logged and the walk
// goes on. Real time: pausing the game's time scale does not stop time-outs. Main thread only.

#include "platform/net/http.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace VelPlugin::Http {

using WWW = std::shared_ptr<Engine::Net::WebRequest>;
using WWWForm = Engine::Net::WebForm;

// error: empty on success, the request's error text on a failed request, or "TimeOut"; www: the
// request (status, text and bytes of the reply).
using OnHttpResponse = std::function<void(const std::string& error, const WWW& www)>;
// The request's download progress, 0 to 1.
using OnProgress = std::function<void(float progress)>;

class HttpRequest {
public:
  WWW www;
  OnHttpResponse onDone; // may be empty
  OnProgress onProgress; // may be empty
  double AddTime = 0.0;  // real seconds since start-up when queued
  float TimeOut = 0.0f;  // seconds; 0 or less never expires

  void CallOnDone(const std::string& error) const {
    if (onDone) onDone(error, www);
  }
  void CallOnProgress() const {
    if (onProgress) onProgress(www->Progress());
  }
};

class HttpManager : public Engine::Component {
public:
  static constexpr std::string_view TIMEOUT_ERROR = "TimeOut";
  static constexpr float DEFAUT_TIMEOUT = 20.0f;

  // The live manager; made (on a persistent object "HttpManager(Auto)" of the current World) when
  // there is none. nullptr (logged) without a current World.
  static HttpManager* ins();

  static void Get(const std::string& url, OnHttpResponse onResponse, OnProgress onProgress, float TimeOut);
  // The form's fields in order, UTF-8 percent-encoded.
  static void Post(const std::string& url, const WWWForm& form, OnHttpResponse onResponse,
                   OnProgress onProgress, float timeOut);
  static void SimpleGet(const std::string& url, OnHttpResponse onResponse, OnProgress onProgress = {});
  static void SimplePost(const std::string& url, const WWWForm& form, OnHttpResponse onResponse,
                         OnProgress onProgress = {});

  // Pending requests, in the order they were queued.
  std::size_t PendingCount() const { return _reqests.size(); }

  void OnWake() override;
  void OnFrame() override;
  // Pending requests are dropped without callbacks (their transfers aborted).
  void OnDestroy() override;

private:
  void Add(Engine::Net::RequestOptions options, OnHttpResponse onResponse, OnProgress onProgress,
           float timeOut);

  static Engine::Ref<HttpManager> _ins;
  std::vector<std::shared_ptr<HttpRequest>> _reqests;
};

} // namespace VelPlugin::Http
