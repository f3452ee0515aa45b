/*
 * Queues HTTP requests on a single component and settles them from its frame walk. The static
 * calls fetch that component through ins() and pass the options to Add, which starts the transfer
 * and notes the time. OnFrame then polls each request until it is done or timed out, and OnDestroy
 * aborts what is left.
 */
#include "library/net/http_manager.h"

#include "platform/core/log.h"
#include "platform/scene/guard.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace VelPlugin::Http {

Engine::Ref<HttpManager> HttpManager::_ins;

HttpManager* HttpManager::ins() {
  if (HttpManager* live = _ins.Get()) return live;
  Engine::World* world = Engine::World::Current();
  if (!world) {
    Engine::Log::Error("HttpManager: there is no current World");
    return nullptr;
  }
  Engine::SceneObject& object = world->CreateObject("HttpManager(Auto)");
  world->KeepAcrossLoads(object);
  HttpManager& manager = object.AddComponent<HttpManager>();
  // Set here as well as in OnWake, so the next ins() finds this manager whenever OnWake runs.
  _ins = Engine::Ref<HttpManager>(manager);
  return &manager;
}

void HttpManager::Get(const std::string& url, OnHttpResponse onResponse, OnProgress onProgress,
                      float TimeOut) {
  // Without a manager the request is dropped and onResponse is not called; ins() has logged the
  // reason.
  if (HttpManager* manager = ins())
    manager->Add(Engine::Net::RequestOptions::Get(url), std::move(onResponse), std::move(onProgress),
                 TimeOut);
}

void HttpManager::Post(const std::string& url, const WWWForm& form, OnHttpResponse onResponse,
                       OnProgress onProgress, float timeOut) {
  if (HttpManager* manager = ins())
    manager->Add(Engine::Net::RequestOptions::PostForm(url, form), std::move(onResponse),
                 std::move(onProgress), timeOut);
}

void HttpManager::SimpleGet(const std::string& url, OnHttpResponse onResponse, OnProgress onProgress) {
  Get(url, std::move(onResponse), std::move(onProgress), DEFAUT_TIMEOUT);
}

void HttpManager::SimplePost(const std::string& url, const WWWForm& form, OnHttpResponse onResponse,
                             OnProgress onProgress) {
  Post(url, form, std::move(onResponse), std::move(onProgress), DEFAUT_TIMEOUT);
}

void HttpManager::Add(Engine::Net::RequestOptions options, OnHttpResponse onResponse, OnProgress onProgress,
                      float timeOut) {
  Engine::Net::Http& http = Engine::Net::Http::Of(GetWorld());
  auto request = std::make_shared<HttpRequest>();
  request->www = http.Send(std::move(options)); // the walk below reports it, not the service
  request->onDone = std::move(onResponse);
  request->onProgress = std::move(onProgress);
  request->AddTime = http.Now();
  request->TimeOut = timeOut;
  _reqests.push_back(std::move(request));
}

// A manager that was placed by other means becomes the one ins() returns.
void HttpManager::OnWake() { _ins = Engine::Ref<HttpManager>(*this); }

void HttpManager::OnFrame() {
  const double now = Engine::Net::Http::Of(GetWorld()).Now();
  // By index with the size re-read: callbacks append requests that this walk still visits.
  for (std::size_t i = 0; i < _reqests.size();) {
    // This copy of the pointer keeps the request alive for the calls below once it is erased from
    // the list.
    const std::shared_ptr<HttpRequest> request = _reqests[i];
    bool timedOut = false;
    // Tested before the time-out, so a reply that arrived in the same frame as the limit still
    // counts as finished.
    if (request->www->IsDone()) {
      // Erased before the callback runs, so PendingCount no longer includes it there. i stays put,
      // since the next request moves into this place.
      _reqests.erase(_reqests.begin() + std::ptrdiff_t(i));
      Engine::Guard([&] { request->CallOnDone(request->www->Error()); });
    } else if (request->TimeOut > 0.0f && now - request->AddTime >= double(request->TimeOut)) {
      // With AddTime 100 and TimeOut 20, the first frame at 120 or later ends up here.
      timedOut = true;
      _reqests.erase(_reqests.begin() + std::ptrdiff_t(i));
      Engine::Guard([&] { request->CallOnDone(std::string(TIMEOUT_ERROR)); });
    } else {
      ++i;
    }
    Engine::Guard([&] { request->CallOnProgress(); });
    // Not abandoned: the transfer stops and its connection is freed; nothing more is reported.
    if (timedOut) request->www->Abort();
  }
}

void HttpManager::OnDestroy() {
  std::vector<std::shared_ptr<HttpRequest>> dropped;
  dropped.swap(_reqests);
  for (const auto& request : dropped) request->www->Abort();
  // Cleared only while it still names this manager; a newer one that has registered itself stays
  // reachable.
  if (_ins.GetHandle() == Engine::Ref<HttpManager>(this).GetHandle()) _ins.Reset();
}

} // namespace VelPlugin::Http
