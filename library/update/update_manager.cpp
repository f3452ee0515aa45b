#include "library/update/update_manager.h"

#include "library/net/http_manager.h"
#include "library/resources/res_manager.h"
#include "library/security/des_util.h"
#include "library/security/md5_util.h"
#include "platform/core/culture.h"
#include "platform/core/log.h"
#include "platform/device/open_url.h"
#include "platform/net/http.h"
#include "platform/scene/guard.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/storage/files.h"

namespace VelPlugin::Update {

using Json::JObject;
using Json::JObjectPtr;
using Json::JTokenPtr;

// ---------------------------------------------------------------- records

Patch::Patch(const JTokenPtr& obj)
    : Version(obj["Version"]->OptInt(0)), Size(obj["Size"]->OptFloat(0.0f)), MD5(obj["MD5"]->OptString()) {}

JObjectPtr Patch::ToJObject() const {
  JObjectPtr obj = JObject::New();
  obj->Set("Version", Json::JInt::New(Version));
  obj->Set("Size", Json::JFloat::New(Size));
  obj->Set("MD5", Json::JString::New(MD5));
  return obj;
}

const Patch* PatchMap::Find(std::string_view name) const {
  for (const auto& [key, patch] : entries_)
    if (key == name) return &patch;
  return nullptr;
}

void PatchMap::Set(const std::string& name, const Patch& patch) {
  for (auto& [key, value] : entries_)
    if (key == name) {
      value = patch;
      return;
    }
  entries_.emplace_back(name, patch);
}

PatchMap CreateDicFromJObj(const JTokenPtr& obj) {
  PatchMap map;
  if (!obj || !obj->IsObject()) return map;
  for (auto member : *obj->AsObject()) map.Set(std::string(member.Key), Patch(member.Value));
  return map;
}

JObjectPtr DicToJObj(const PatchMap& map) {
  JObjectPtr obj = JObject::New();
  for (const auto& [name, patch] : map) obj->Set(name, patch.ToJObject());
  return obj;
}

PatchIndex::PatchIndex() : PatchBaseURL(UpdateManager::DefaultPatchBaseURL()) {}

PatchIndex::PatchIndex(const JTokenPtr& obj, int versionCode)
    : Version(obj["Version"]->OptInt(versionCode)), PatchVersion(obj["PatchVersion"]->OptInt(0)),
      PatchBaseURL(obj["URL"]->OptString()), PatchInfo(obj["Info"]->OptString()) {
  SetPatches(CreateDicFromJObj(obj["Patches"]));
}

void PatchIndex::SetPatches(PatchMap patches) {
  patches_ = std::move(patches);
  Recompute();
}

void PatchIndex::SetPatch(const std::string& name, const Patch& patch) {
  patches_.Set(name, patch);
  Recompute();
}

void PatchIndex::Recompute() {
  totalPatchSize_ = 0.0f;
  for (const auto& [name, patch] : patches_)
    if (!patch.NeedDelete()) totalPatchSize_ += patch.Size;
}

JObjectPtr PatchIndex::ToIndexObject() const {
  JObjectPtr obj = JObject::New();
  obj->Set("Version", Json::JInt::New(Version));
  obj->Set("PatchVersion", Json::JInt::New(PatchVersion));
  obj->Set("PatchBaseURL", Json::JString::New(PatchBaseURL));
  obj->Set("Patches", DicToJObj(patches_));
  return obj;
}

MainPakIndex::MainPakIndex() : URL(UpdateManager::DefaultMainURL()) {}

MainPakIndex::MainPakIndex(const JTokenPtr& obj, int versionCode)
    : Version(obj["Version"]->OptInt(versionCode)), URL(obj["URL"]->OptString()),
      Info(obj["Info"]->OptString()) {}

// ---------------------------------------------------------------- the manager

Engine::Ref<UpdateManager> UpdateManager::_ins;
std::string UpdateManager::ServerAddress = "http://localhost";

UpdateManager* UpdateManager::Ins() {
  if (UpdateManager* live = _ins.Get()) return live;
  Engine::World* world = Engine::World::Current();
  if (!world) {
    Engine::Log::Error("UpdateManager: there is no current World");
    return nullptr;
  }
  Engine::SceneObject& object = world->CreateObject("UpdateManager(AUTO)");
  world->KeepAcrossLoads(object);
  UpdateManager& manager = object.AddComponent<UpdateManager>();
  _ins = Engine::Ref<UpdateManager>(manager);
  return &manager;
}

void UpdateManager::OnWake() { _ins = Engine::Ref<UpdateManager>(*this); }

void UpdateManager::OnDestroy() {
  if (_ins.Get() == this) _ins = {};
}

std::string UpdateManager::IndexPath() { return ResManager::DownloadFolder() + std::string(INDEX_FILE_NAME); }

bool UpdateManager::IsSafePatchName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name == INDEX_FILE_NAME) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '!' || c == '-';
    if (!ok) return false;
  }
  // The atomic writer's temporary files live beside the target as "<name>.tmp.<pid>.<n>".
  return name.find(".tmp.") == std::string_view::npos;
}

int UpdateManager::PatchVersionCode() const {
  return isEnable && _patchIndexLocal ? _patchIndexLocal->PatchVersion : -1;
}

void UpdateManager::EmptyDownloadFolder() const {
  const std::string folder = ResManager::DownloadFolder();
  if (auto names = Engine::Files::List(folder))
    for (const std::string& name : *names)
      if (Engine::Files::IsFile(folder + name)) Engine::Files::Delete(folder + name);
  if (ResManager* res = ResManager::Ins()) res->ReadDownloadFolder();
}

void UpdateManager::Init(int versionCode, bool enable) {
  isEnable = enable;
  if (!enable) return;
  VersionCode = versionCode;
  const std::string path = IndexPath();
  if (Engine::Files::Exists(path)) {
    std::optional<PatchIndex> read;
    if (auto text = Engine::Files::ReadAllText(path)) {
      try {
        if (JObjectPtr obj = JObject::Parse(Security::DESUtil::DefaultDecrypt(*text)))
          read.emplace(obj, versionCode);
      } catch (const std::exception&) {
        read.reset(); // damaged: treated as absent below
      }
    }
    if (read && read->Version == VersionCode) {
      _patchIndexLocal = std::move(read);
      return;
    }
    // From another app version, or unreadable: nothing in the folder can be trusted to fit.
    EmptyDownloadFolder();
  }
  _patchIndexLocal.emplace();
}

void UpdateManager::CheckUpdate(const std::string& url, const JObjectPtr& customData,
                                IUpdateListener* listener) {
  if (!isEnable) return;
  CheckUpdateUrl = url;
  CustomData = customData;
  Listener = listener;
  auto* component = dynamic_cast<Engine::Component*>(listener);
  listenerIsComponent_ = component != nullptr;
  listenerComponent_ =
      component ? Engine::Ref<Engine::Component>(*component) : Engine::Ref<Engine::Component>();
  RunCheck();
}

IUpdateListener* UpdateManager::ListenerNow() const {
  if (listenerIsComponent_ && !listenerComponent_) return nullptr;
  return Listener;
}

template <class F> void UpdateManager::Report(F&& call) const {
  if (IUpdateListener* listener = ListenerNow()) Engine::Guard([&] { call(*listener); });
}

void UpdateManager::RunCheck() {
  JObjectPtr body = JObject::New();
  body->Set("version", Json::JInt::New(VersionCode));
  body->Set("patchVersion", Json::JInt::New(_patchIndexLocal ? _patchIndexLocal->PatchVersion : 0));
  if (CustomData)
    for (auto member : *CustomData) body->Set(member.Key, member.Value);
  Http::WWWForm form;
  form.AddField("P", body->ToString());
  Http::HttpManager::Post(
      CheckUpdateUrl, form,
      [self = Engine::Ref<UpdateManager>(*this)](const std::string& error, const Http::WWW& www) {
        if (UpdateManager* manager = self.Get())
          manager->OnCheckReply(error, error.empty() ? www->Text() : "");
      },
      {}, 0.0f);
}

void UpdateManager::OnCheckReply(const std::string& error, const std::string& text) {
  if (!error.empty()) {
    Report([&](IUpdateListener& l) { l.OnError(error); });
    return;
  }
  JObjectPtr reply;
  try {
    reply = JObject::Parse(text);
  } catch (const std::exception&) {
    reply = nullptr;
  }
  if (!reply) { // not JSON, or JSON that is no object
    Report([](IUpdateListener& l) { l.OnError(std::string(kErrorBadReply)); });
    return;
  }
  if (JTokenPtr e = reply["E"]; e->IsString()) {
    const std::string message = e->OptString();
    Report([&](IUpdateListener& l) { l.OnError(message); });
    return;
  }
  const JObjectPtr p = reply["P"]->OptObject();
  const int type = p["Type"]->OptInt(0);
  switch (type) {
  case int(UpdateType::Patch): {
    _updateType = UpdateType::Patch;
    _patchIndexNew.emplace(p, VersionCode);
    const std::string info = _patchIndexNew->PatchInfo;
    const float size = _patchIndexNew->TotalPatchSize();
    Report([&](IUpdateListener& l) { l.OnFindPatchUpdate(info, size); });
    break;
  }
  case int(UpdateType::MainPak): {
    _updateType = UpdateType::MainPak;
    _mainPakIndexFromServer.emplace(p, VersionCode);
    const std::string info = _mainPakIndexFromServer->Info;
    Report([&](IUpdateListener& l) { l.OnFindMainUpdate(info); });
    break;
  }
  case int(UpdateType::NoUpdate): {
    _updateType = UpdateType::NoUpdate;
    _patchIndexNew.emplace(p, VersionCode);
    Report([](IUpdateListener& l) { l.OnVerifyStart(); });
    PatchMap repair = Verify();
    if (repair.empty()) {
      Report([](IUpdateListener& l) { l.OnVerifySuccess(); });
      Report([](IUpdateListener& l) { l.OnPassUpdate(); });
      break;
    }
    // A file fetched again in this run that still fails is not fetched once more: the server
    // keeps sending what does not match, and another round would only repeat.
    PatchMap fresh;
    for (const auto& [name, patch] : repair)
      if (!repaired_.contains(name)) fresh.Set(name, patch);
    if (fresh.empty()) {
      _patchIndexNew->SetPatches({});
      Report([](IUpdateListener& l) { l.OnVerifyFail(); });
      break;
    }
    _patchIndexNew->SetPatches(std::move(fresh));
    const std::string info = _patchIndexNew->PatchInfo;
    const float size = _patchIndexNew->TotalPatchSize();
    Report([&](IUpdateListener& l) { l.OnFindPatchUpdate(info, size); });
    Report([](IUpdateListener& l) { l.OnVerifyFail(); });
    break;
  }
  default: _updateType = UpdateType(type); break;
  }
}

PatchMap UpdateManager::Verify() const {
  PatchMap repair;
  if (!_patchIndexLocal) return repair;
  const std::string folder = ResManager::DownloadFolder();
  for (const auto& [name, patch] : _patchIndexLocal->Patches()) {
    // A name that could leave the folder is never read here; fetching it fails the run.
    if (!IsSafePatchName(name)) {
      repair.Set(name, patch);
      continue;
    }
    const std::string path = folder + name;
    const bool exists = Engine::Files::IsFile(path);
    if (patch.NeedDelete()) {
      if (exists) repair.Set(name, patch);
      continue;
    }
    bool ok = false;
    if (exists) try {
        ok = Security::MD5Util::EqualIgnoreCase(Security::MD5Util::GetMD5ForFile(path), patch.MD5);
      } catch (const std::exception&) {
        ok = false;
      }
    if (!ok) repair.Set(name, patch);
  }
  return repair;
}

void UpdateManager::GotoPatchUpdate() {
  if (!isEnable || !_patchIndexNew || !_patchIndexLocal || running_) return;
  work_.clear();
  if (_updateType == UpdateType::NoUpdate) {
    for (const auto& entry : _patchIndexNew->Patches()) work_.push_back(entry);
  } else {
    for (const auto& [name, patch] : _patchIndexNew->Patches()) {
      const Patch* local = _patchIndexLocal->Patches().Find(name);
      if (!local || patch.NeedDelete() || patch.Version > local->Version) work_.emplace_back(name, patch);
    }
  }
  runBaseUrl_ = _patchIndexNew->PatchBaseURL;
  runPatchVersion_ = _patchIndexNew->PatchVersion;
  runIsRepair_ = _updateType == UpdateType::NoUpdate;
  running_ = true;
  runDidWork_ = false;
  next_ = 0;
  DownloadNext();
}

void UpdateManager::Record(const std::string& name, const Patch& patch) {
  runDidWork_ = true;
  _patchIndexLocal->SetPatch(name, patch);
  // What is in the folder now belongs to this app version, so an interrupted run is resumed, not
  // wiped, by the next Init.
  _patchIndexLocal->Version = VersionCode;
  WriteIndex();
}

void UpdateManager::WriteIndex() const {
  const std::string folder = ResManager::DownloadFolder();
  Engine::Files::CreateDirectory(folder);
  const std::string text = Security::DESUtil::DefaultEncrypt(_patchIndexLocal->ToIndexObject()->ToString());
  Engine::Files::WriteAllText(IndexPath(), text);
}

void UpdateManager::FailRun(std::string_view error) {
  running_ = false;
  work_.clear();
  const std::string text(error);
  Report([&](IUpdateListener& l) { l.OnPatchDownloadFail(text); });
}

void UpdateManager::DownloadNext() {
  const std::string folder = ResManager::DownloadFolder();
  const int total = int(work_.size());
  // Deletions are handled in place; the loop leaves only to wait for a download.
  while (next_ < work_.size()) {
    const auto& [name, patch] = work_[next_];
    const int current = int(next_) + 1;
    if (!IsSafePatchName(name)) {
      FailRun(kErrorBadPatchName);
      return;
    }
    if (patch.NeedDelete()) {
      Engine::Files::Delete(folder + name);
      const std::string entryName = name;
      Report([&](IUpdateListener& l) { l.OnPatchDownloadProgress(entryName, 1.0f, current, total); });
      if (!running_) return; // the listener's call may not restart the run, but be sure
      Record(work_[next_].first, work_[next_].second);
      ++next_;
      continue;
    }
    std::string url;
    try {
      url = Engine::Format(runBaseUrl_, {Engine::Net::PercentEncode(name), std::to_string(patch.Version)});
    } catch (const std::exception&) {
      FailRun(kErrorBadPatchUrl);
      return;
    }
    if (!Engine::Net::IsWebUrl(url)) {
      FailRun(kErrorBadPatchUrl);
      return;
    }
    const std::size_t index = next_;
    const std::string entryName = name;
    Engine::Ref<UpdateManager> self(*this);
    Http::HttpManager::Get(
        url,
        [self, index](const std::string& error, const Http::WWW& www) {
          if (UpdateManager* manager = self.Get()) manager->OnDownloaded(index, error, www->Data());
        },
        [self, entryName, current, total](float progress) {
          if (UpdateManager* manager = self.Get())
            manager->Report(
                [&](IUpdateListener& l) { l.OnPatchDownloadProgress(entryName, progress, current, total); });
        },
        0.0f);
    return;
  }
  // Every entry handled.
  running_ = false;
  _patchIndexLocal->Version = VersionCode;
  _patchIndexLocal->PatchVersion = runPatchVersion_;
  WriteIndex();
  work_.clear();
  if (ResManager* res = ResManager::Ins()) res->ReadDownloadFolder();
  idleRuns_ = runDidWork_ ? 0 : idleRuns_ + 1;
  Report([](IUpdateListener& l) { l.OnPatchDownloadFinish(); });
  if (idleRuns_ <= 1) RunCheck();
}

void UpdateManager::OnDownloaded(std::size_t index, const std::string& error, const Engine::Bytes& data) {
  if (!running_ || index != next_ || index >= work_.size()) return;
  if (!error.empty()) {
    FailRun(error);
    return;
  }
  const auto [name, patch] = work_[index];
  if (!Security::MD5Util::EqualIgnoreCase(Security::MD5Util::GetMD5(data), patch.MD5)) {
    FailRun(kErrorDigest);
    return;
  }
  // Atomic replace: a temporary file beside it, then a rename, so no half file is ever in place.
  const std::string folder = ResManager::DownloadFolder();
  if (!Engine::Files::CreateDirectory(folder) || !Engine::Files::WriteAllBytes(folder + name, data)) {
    FailRun(kErrorWrite);
    return;
  }
  if (runIsRepair_) repaired_.insert(name);
  Record(name, patch);
  ++next_;
  DownloadNext();
}

void UpdateManager::GoToMainUpdate() {
  if (!isEnable || !_mainPakIndexFromServer) return;
  Engine::Device::OpenURL(_mainPakIndexFromServer->URL); // refuses anything but http(s)
}

// ---------------------------------------------------------------- log helper

void UpdaterLog::Log(std::string_view text) { Engine::Log::Info("[UPDATER_LOG] " + std::string(text)); }
void UpdaterLog::LogWaring(std::string_view text) {
  Engine::Log::Warning("[UPDATER_LOG] " + std::string(text));
}
void UpdaterLog::LogError(std::string_view text) { Engine::Log::Error("[UPDATER_LOG] " + std::string(text)); }
void UpdaterLog::LogException(const std::exception& e) { Engine::Log::Exception(e); }

} // namespace VelPlugin::Update
