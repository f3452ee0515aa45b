/*
 * Records sessions and logins as JSON files, uploads them in batches and applies the settings that
 * come back. Init restores the saved state, decides whether the last session goes on and creates
 * the component whose OnFrame drives uploads, heartbeats and the saved alive time. Records enter
 * through AddLog; SendLogs posts the oldest file through RequestAPI, and its reply handler trims
 * the files and announces the configuration. The static State is shared throughout, and its
 * isSendingLog flag decides where AddLog puts a record: in the current log file, or in a pending
 * list that is merged when the upload ends.
 */
#include "client/gamecenter/vel_game_center.h"

#include "client/core/game_center_link.h"
#include "platform/core/log.h"
#include "platform/net/http.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/storage/files.h"
#include "platform/storage/preferences.h"
#include "platform/storage/storage.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <random>
#include <utility>
#include <vector>

namespace VelPlugin::VelGameCenter {

using namespace VelPlugin::Data::Json;
namespace Files = Engine::Files;

namespace {

// logList mirrors the content of curLogFile, and pendingList that of the pending file, because
// files are rewritten whole from these lists. A null appConfig marks a run in which Init has not
// yet read the saved state.
struct State {
  JObjectPtr config = JObject::New();
  std::shared_ptr<VelGameConfig> appConfig;
  std::string curUid;
  std::optional<std::string> sessionID;
  std::int64_t sessionStart = 0;
  int hbInterval = 0;
  bool isSendingLog = false;
  JArrayPtr pendingList = JArray::New();
  JArrayPtr logList = JArray::New();
  std::string curLogFile;
};

State& S() {
  static State state;
  return state;
}

GameCenterEnvironment& Env() {
  static GameCenterEnvironment env;
  return env;
}

std::int64_t NowTime() {
  const std::int64_t ms = Env().unixMillis ? Env().unixMillis()
                                           : std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::system_clock::now().time_since_epoch())
                                                 .count();
  // Whole seconds, rounded down: 1999 ms gives 1. Session times, record times and log file names
  // all use this unit.
  return ms / 1000;
}

std::string Root() { return Env().root ? Env().root() : Engine::Storage::PersistentDataPath(); }
std::string PathOf(std::string_view relative) { return Root() + "/" + std::string(relative); }
bool Reachable() { return Env().reachable ? Env().reachable() : true; }
Engine::Preferences& Prefs() { return Env().prefs ? Env().prefs() : Engine::Preferences::Default(); }

std::string NewGuid() {
  if (Env().newGuid) return Env().newGuid();
  static std::random_device device;
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 4; ++i) {
    // Each 32-bit word gives eight digits, lowest four bits first: 0x1234abcd becomes "dcba4321".
    const std::uint32_t word = device();
    for (int b = 0; b < 8; ++b) out.push_back(hex[(word >> (b * 4)) & 15]);
  }
  return out;
}

// The whole text must be one number in range: "12" gives 12, while "", "12a", " 12" and a value
// too large for 64 bits give nullopt.
std::optional<std::int64_t> ParseLong(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Only names made of digits alone are log files; ascending by N, so the oldest first.
std::vector<std::pair<std::int64_t, std::string>> LogFiles() {
  std::vector<std::pair<std::int64_t, std::string>> files;
  const std::string folder = PathOf(VelGameCenter::PATH_VELGAME_EVENT);
  if (!Files::IsDirectory(folder)) return files;
  for (const std::string& name : Files::List(folder).value_or(std::vector<std::string>{})) {
    // The pending file lives in this same folder, so this test also keeps it out of the upload
    // queue.
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    if (auto n = ParseLong(name)) files.emplace_back(*n, folder + "/" + name);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Counts up from the current second until a name is free, so a second file within one second gets
// the next number and still sorts after the first. The file itself appears only with the first
// write to the path.
std::string NextFreeLogFile() {
  const std::string folder = PathOf(VelGameCenter::PATH_VELGAME_EVENT);
  for (std::int64_t n = NowTime();; ++n) {
    std::string path = folder + "/" + std::to_string(n);
    if (!Files::Exists(path)) return path;
  }
}

JArrayPtr ReadArray(const std::string& path) {
  const auto text = Files::ReadAllText(path);
  return text ? JArray::OptParse(*text) : JArray::New();
}

JObjectPtr ReadObject(const std::string& path) {
  const auto text = Files::ReadAllText(path);
  return text ? JObject::OptParse(*text) : JObject::New();
}

// Atomic whole-file replace (temp file, rename) through the storage layer.
void WriteText(const std::string& path, std::string_view text) { Files::WriteAllText(path, text); }

void WriteSession(std::int64_t last) {
  State& s = S();
  JObjectPtr session = JObject::New();
  session->Set("se", s.sessionID ? JTokenPtr(JString::New(*s.sessionID)) : JTokenPtr(JNull::New()));
  session->Set("start", s.sessionStart);
  session->Set("last", last);
  WriteText(PathOf(VelGameCenter::PATH_SESSION), session->ToString());
}

// Starts a new log file once the current list has reached the limit; below it nothing changes.
// With 49 records the list stays, with 50 the next record goes to a new file.
void FullFileRule() {
  State& s = S();
  if (s.logList->Count() < VelGameCenter::LOG_BATCH_LIMIT) return;
  const std::int64_t now = NowTime();
  for (const auto& [n, path] : LogFiles()) {
    // The list is ascending, so stopping here limits the clean-up to files older than the current
    // one.
    if (path == s.curLogFile) break;
    // The file name is its creation time in seconds, so age is a subtraction; 1209600 seconds are
    // 14 days. Files left unsent that long are given up.
    if (now - n >= 1209600) Files::Delete(path);
  }
  s.curLogFile = NextFreeLogFile();
  s.logList = JArray::New();
}

// Moves the records that waited during an upload into the current log. It appends directly instead
// of calling AddLog, which would put them back on the pending list while isSendingLog is still
// set.
void MergePending() {
  State& s = S();
  if (s.pendingList->Count() == 0) return;
  FullFileRule();
  // The limit is not checked per record, so 49 records plus 3 pending make a file of 52. SendLogs
  // splits such a file, and the second FullFileRule call below closes it to further records.
  for (int i = 0; i < s.pendingList->Count(); ++i) s.logList->Add((*s.pendingList)[i]);
  s.pendingList = JArray::New();
  WriteText(s.curLogFile, s.logList->ToString());
  const std::string pending = PathOf(VelGameCenter::PATH_VELGAME_EVENT_PENDING);
  // Deleted only after the log file is written: a stop between the two steps can repeat records at
  // the next start but does not lose them.
  if (Files::Exists(pending)) Files::Delete(pending);
  FullFileRule();
}

JObjectPtr Record(std::string_view type) {
  JObjectPtr record = JObject::New();
  record->Set("type", JString::New(type));
  return record;
}

JTokenPtr SidNode() {
  const auto& sid = S().sessionID;
  return sid ? JTokenPtr(JString::New(*sid)) : JTokenPtr(JNull::New());
}

// The new id and start time must be set first, because both WriteSession and SidNode read them
// from the state. The last alive time begins equal to the start.
void NewSession() {
  State& s = S();
  s.sessionID = NewGuid();
  s.sessionStart = NowTime();
  WriteSession(s.sessionStart);
  JObjectPtr open = Record("open");
  open->Set("sid", SidNode());
  open->Set("time", s.sessionStart);
  if (!s.curUid.empty()) open->Set("uid", JString::New(s.curUid));
  VelGameCenter::AddLog(open);
}

// Must run before NewSession, since SidNode names whichever session is current at this moment.
void AddClose(std::int64_t time) {
  JObjectPtr close = Record("close");
  close->Set("sid", SidNode());
  close->Set("time", time);
  VelGameCenter::AddLog(close);
}

// Moves values kept in the preferences into the files that ReadSaved loads next. Each key is
// deleted as it is taken, so a value is moved once.
void Migrate() {
  Engine::Preferences& prefs = Prefs();
  const auto take = [&prefs](std::string_view key) -> std::optional<std::string> {
    if (!prefs.Has(key)) return std::nullopt;
    std::string value = prefs.Get(key);
    prefs.Delete(key);
    return value;
  };
  if (auto hb = take(VelGameCenter::PREF_HB_INTERVAL)) {
    JObjectPtr param = JObject::New();
    // Text that is not a number becomes 0, which keeps heartbeats off.
    param->Set("hbInterval", std::int32_t(ParseLong(*hb).value_or(0)));
    WriteText(PathOf(VelGameCenter::PATH_PARAM), param->ToString());
  }
  if (auto config = take(VelGameCenter::PREF_CONFIG)) WriteText(PathOf(VelGameCenter::PATH_CONFIG), *config);
  std::int64_t alive = 0;
  if (auto text = take(VelGameCenter::PREF_SE_ALIVE)) alive = ParseLong(*text).value_or(0);
  if (auto now = take(VelGameCenter::PREF_SE_NOW)) {
    const std::size_t comma = now->find(',');
    // Expects "id,start" with exactly one comma. "abc,100" with an alive time of 160 becomes
    // session abc, start 100, last 160; a start that is zero, negative or later than the alive
    // time is dropped.
    if (comma != std::string::npos && now->find(',', comma + 1) == std::string::npos) {
      const auto start = ParseLong(std::string_view(*now).substr(comma + 1));
      if (start && *start > 0 && *start <= alive) {
        JObjectPtr session = JObject::New();
        session->Set("se", JString::New(now->substr(0, comma)));
        session->Set("start", *start);
        session->Set("last", alive);
        WriteText(PathOf(VelGameCenter::PATH_SESSION), session->ToString());
      }
    }
  }
  if (auto log = take(VelGameCenter::PREF_SE_LOG)) WriteText(NextFreeLogFile(), *log);
}

void ReadSaved() {
  State& s = S();
  // The folder has to exist before Migrate, which may write a log file into it; Migrate in turn
  // has to finish before the reads below.
  Files::CreateDirectory(PathOf(VelGameCenter::PATH_VELGAME_EVENT));
  Migrate();
  const std::string param = PathOf(VelGameCenter::PATH_PARAM);
  if (Files::Exists(param)) s.hbInterval = ReadObject(param)["hbInterval"]->OptInt(0);
  const std::string config = PathOf(VelGameCenter::PATH_CONFIG);
  s.config = Files::Exists(config) ? ReadObject(config) : JObject::New();
  const auto files = LogFiles();
  JArrayPtr newest = files.empty() ? JArrayPtr() : ReadArray(files.back().second);
  // Continues the newest file while it has room: 49 records are carried on, 50 lead to a new file.
  if (newest && newest->Count() < VelGameCenter::LOG_BATCH_LIMIT) {
    s.curLogFile = files.back().second;
    s.logList = newest;
  } else {
    s.curLogFile = NextFreeLogFile();
    s.logList = JArray::New();
  }
  const std::string pending = PathOf(VelGameCenter::PATH_VELGAME_EVENT_PENDING);
  if (Files::Exists(pending)) {
    // Pending records on disk mean that the previous run ended during an upload. They are merged
    // only now, because MergePending needs curLogFile and logList to be set.
    s.pendingList = ReadArray(pending);
    MergePending();
  }
}

std::vector<std::uint8_t> DeflateRaw(std::string_view text) {
  z_stream zs{};
  std::vector<std::uint8_t> out;
  // Negative window bits select raw deflate, without the zlib header and checksum.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return out;
  // deflateBound gives the worst-case size, so the single Z_FINISH call below can complete; the
  // buffer is then cut to the bytes produced.
  out.resize(deflateBound(&zs, uLong(text.size())));
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  zs.avail_in = uInt(text.size());
  zs.next_out = out.data();
  zs.avail_out = uInt(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// Stateless adapter from the link interface to the static methods, so several instances would
// behave alike.
class Link final : public GameClient::IGameCenterLink {
public:
  std::string CheckUpdateURL() const override { return VelGameCenter::CheckUpdateURL(); }
  std::string FeedBackURL() const override { return VelGameCenter::FeedBackURL(); }
  Engine::Signal<const JObjectPtr&>& OnConfigInited() override { return VelGameCenter::OnConfigInited(); }
};

} // namespace

// Kept outside State, so subscriptions survive ResetRunState.
Engine::Signal<const JObjectPtr&>& VelGameCenter::OnConfigInited() {
  static Engine::Signal<const JObjectPtr&> signal;
  return signal;
}

JObjectPtr& VelGameCenter::Config() { return S().config; }
const std::shared_ptr<VelGameConfig>& VelGameCenter::AppConfig() { return S().appConfig; }
const std::string& VelGameCenter::CurUid() { return S().curUid; }

std::string VelGameCenter::BASE_URL() {
  return Env().baseUrl.empty() ? std::string(DEFAULT_BASE_URL) : Env().baseUrl;
}

void VelGameCenter::SetEnvironment(GameCenterEnvironment environment) { Env() = std::move(environment); }

void VelGameCenter::ResetRunState() { S() = State{}; }

void VelGameCenter::InstallLink() { GameClient::SetGameCenterLink(std::make_shared<Link>()); }

void VelGameCenter::Init(std::shared_ptr<VelGameConfig> config) {
  State& s = S();
  // Tests for the first start of the run, so it must come before appConfig is assigned. Later
  // calls, such as a resume, keep the lists and configuration in memory.
  if (!s.appConfig) ReadSaved();
  s.appConfig = std::move(config);

  std::int64_t last = 0;
  const std::string sessionPath = PathOf(PATH_SESSION);
  if (Files::Exists(sessionPath)) {
    JObjectPtr session = ReadObject(sessionPath);
    s.sessionID = session["se"]->OptString(nullptr);
    s.sessionStart = session["start"]->OptLong(0);
    last = session["last"]->OptLong(0);
  }
  const std::int64_t now = NowTime();
  // With no id, or with times that contradict each other, such as a clock set back, there is no
  // usable end time, so a new session starts without a close record.
  if (!s.sessionID || last < s.sessionStart || now < last) {
    NewSession();
  } else if (now - last > SESSION_INTERVAL) {
    AddClose(last);
    NewSession();
  }

  // Init can run many times, so an existing component is reused. Without a current world none is
  // created, and a later Init can still do it.
  if (Engine::World* world = Engine::World::Current();
      world && !world->FindObjectOfType<VelGameCenter>(true)) {
    Engine::SceneObject& object = world->CreateObject("VelGameCenter");
    world->KeepAcrossLoads(object);
    object.AddComponent<VelGameCenter>();
  }
  // Comes last so that listeners find the session and configuration settled.
  OnConfigInited().Emit(s.config);
}

void VelGameCenter::SetAccount(const std::string& uid, const std::string& name) {
  State& s = S();
  if (uid == s.curUid) return;
  // The first login of a run stays in the running session; only a change from a non-empty id
  // splits it.
  if (!s.curUid.empty()) {
    AddClose(NowTime());
    NewSession();
  }
  s.curUid = uid;
  JObjectPtr login = Record("login");
  login->Set("time", NowTime());
  login->Set("sid", SidNode());
  login->Set("uid", JString::New(uid));
  login->Set("name", JString::New(name));
  AddLog(login);
}

void VelGameCenter::AddLog(const JObjectPtr& log) {
  State& s = S();
  // During an upload the reply handler may delete or rewrite the sent file and replace logList, so
  // new records wait apart. They are also written to disk at once, and the next start picks them
  // up if this run ends first.
  if (s.isSendingLog) {
    s.pendingList->Add(log);
    WriteText(PathOf(PATH_VELGAME_EVENT_PENDING), s.pendingList->ToString());
    return;
  }
  FullFileRule();
  s.logList->Add(log);
  WriteText(s.curLogFile, s.logList->ToString());
}

// Uploads the oldest log file, one request at a time. The file stays on disk until the reply
// handler removes or shortens it.
VelGameCenter::SendResult VelGameCenter::SendLogs() {
  State& s = S();
  if (s.isSendingLog) return SendResult::NotStarted;
  const auto files = LogFiles();
  if (files.empty()) return SendResult::NotStarted;
  s.isSendingLog = true;
  const std::string sent = files.front().second;
  JArrayPtr records = ReadArray(sent);
  JArrayPtr batch = records;
  JArrayPtr rest;
  // A file of 53 records sends the first 50 and keeps 3 in rest. With 50 or fewer, rest stays
  // null, which tells the reply handler to delete the file.
  if (records->Count() > LOG_BATCH_LIMIT) {
    batch = JArray::New();
    rest = JArray::New();
    for (int i = 0; i < records->Count(); ++i) (i < LOG_BATCH_LIMIT ? batch : rest)->Add((*records)[i]);
  }
  JObjectPtr params = JObject::New();
  params->Set("logs", batch);
  params->Set("time", NowTime());
  bool hasOpen = false;
  for (int i = 0; i < batch->Count() && !hasOpen; ++i) hasOpen = (*batch)[i]["type"]->OptString() == "open";
  // Only a batch containing an "open" record carries the app and device details; without an app id
  // such a batch is refused and its file left in place for a later try.
  if (hasOpen) {
    const std::string appId = s.appConfig ? s.appConfig->AppID() : std::string();
    if (appId.empty()) {
      Engine::Log::Error("[VelGameCenter] Report failed: AppID is null");
      s.isSendingLog = false;
      return SendResult::Refused;
    }
    params->Set("appId", JString::New(appId));
    params->Set("pkgType", JString::New(s.appConfig->PkgType()));
    params->Set("pkgVersion", JString::New(s.appConfig->PkgVersion()));
    params->Set("udid", JString::New(s.appConfig->UDID()));
    JObjectPtr info = s.appConfig->DeviceInfo();
    params->Set("info", info ? JTokenPtr(info) : JTokenPtr(JObject::New()));
  }
  // The handler outlives this call, so it holds its own copies of the path and the remaining
  // records. It can also run before RequestAPI returns, which is why isSendingLog is set earlier.
  RequestAPI("Report.Upload", params,
             [sent, rest](const std::optional<std::string>& netError,
                          const std::optional<std::string>& serviceError, const JTokenPtr& result) {
               State& st = S();
               if (netError) {
                 Engine::Log::Error("[VelGameCenter] Report failed: " + *netError);
                 // The sent file is untouched and will be the oldest again at the next try; only
                 // the waiting records are moved.
                 MergePending();
                 st.isSendingLog = false;
                 return;
               }
               // There is no return here: the service did answer, so the batch is removed as after
               // a success and not sent again.
               if (serviceError) Engine::Log::Error("[VelGameCenter] Report error: " + *serviceError);
               if (!rest) {
                 Files::Delete(sent);
                 // When the sent file was also the current one, its records must leave memory too,
                 // or the next AddLog would write them back and they would be uploaded twice.
                 if (sent == st.curLogFile) {
                   st.logList = JArray::New();
                   st.curLogFile = NextFreeLogFile();
                 }
               } else {
                 WriteText(sent, rest->ToString());
                 if (sent == st.curLogFile) st.logList = rest;
               }
               // Must follow the changes to logList above, which would otherwise discard the
               // records merged here.
               MergePending();
               st.isSendingLog = false;
               if (result && result->IsObject()) {
                 // A result without "hbTime" counts as 0 and turns heartbeats off.
                 const int hb = result["hbTime"]->OptInt(0);
                 if (hb != st.hbInterval) {
                   st.hbInterval = hb;
                   JObjectPtr param = JObject::New();
                   param->Set("hbInterval", hb);
                   WriteText(PathOf(PATH_PARAM), param->ToString());
                 }
                 // A result without a "config" object keeps the configuration already held.
                 if (JTokenPtr config = result["config"]; config->IsObject()) {
                   st.config = config->AsObject();
                   WriteText(PathOf(PATH_CONFIG), st.config->ToString());
                 }
                 OnConfigInited().Emit(st.config);
               }
             });
  return SendResult::Started;
}

void VelGameCenter::RequestAPI(const std::string& a, const JTokenPtr& p, ApiCallback cb) {
  std::string method = a;
  // "Report.Upload" becomes "report/upload". The cast matters because tolower is undefined for
  // negative char values.
  for (char& c : method) c = c == '.' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
  JObjectPtr body = JObject::New();
  body->Set("P", p);
  Engine::Net::RequestOptions options = Engine::Net::RequestOptions::PostRaw(
      BASE_URL() + "/api/" + method, DeflateRaw(body->ToString()),
      {{"Content-Type", "application/json"}, {"Content-Encoding", "deflate"}});
  options.timeoutSeconds = REQUEST_TIMEOUT;
  options.maxReplyBytes = MAX_REPLY_BYTES;
  Engine::World* world = Engine::World::Current();
  if (!world) {
    // Here the callback runs before RequestAPI returns, so callers must have their state ready
    // before the call.
    if (cb) cb(std::string("Network error"), std::nullopt, JTokenPtr());
    return;
  }
  // The service runs the completion through its exception border (logged at exception level).
  Engine::Net::Http::Of(*world).Send(std::move(options), [cb = std::move(cb)](Engine::Net::WebRequest& www) {
    if (!cb) return;
    if (www.HasError()) {
      cb(www.Error(), std::nullopt, JTokenPtr());
      return;
    }
    // The null default separates an unreadable reply from a valid empty object.
    JObjectPtr reply = JObject::OptParse(www.Text(), JObjectPtr());
    if (!reply) {
      cb(std::nullopt, std::string("Response format error!"), JTokenPtr());
      return;
    }
    // Only a string "E" counts as a service error; any other type falls through to the result.
    if (JTokenPtr e = reply["E"]; e->IsString()) {
      cb(std::nullopt, e->OptString(), JTokenPtr());
      return;
    }
    cb(std::nullopt, std::nullopt, reply["P"]);
  });
}

std::string VelGameCenter::CheckUpdateURL() { return BASE_URL() + "/api/update/check"; }

std::string VelGameCenter::FeedBackURL() {
  const State& s = S();
  // Before the first Init there is no app identity, so the address carries the account id alone.
  if (!s.appConfig) return BASE_URL() + "/feedback?uid=" + Engine::Net::PercentEncode(s.curUid);
  return BASE_URL() + "/feedback?appId=" + Engine::Net::PercentEncode(s.appConfig->AppID()) +
         "&udid=" + Engine::Net::PercentEncode(s.appConfig->UDID()) +
         "&uid=" + Engine::Net::PercentEncode(s.curUid);
}

void VelGameCenter::CheckFeedbackRedPoint(const std::string&, std::function<void(bool)> cb) {
  const State& s = S();
  JObjectPtr params = JObject::New();
  params->Set("appId", JString::New(s.appConfig ? s.appConfig->AppID() : std::string()));
  params->Set("udid", JString::New(s.appConfig ? s.appConfig->UDID() : std::string()));
  params->Set("uid", JString::New(s.curUid));
  RequestAPI("Feedback.RedPoint", params,
             [cb = std::move(cb)](const std::optional<std::string>&, const std::optional<std::string>&,
                                  const JTokenPtr& result) {
               // Either kind of error arrives with a null result and is reported as false, as is a
               // reply without a value.
               if (cb) cb(result ? result->OptBool(false) : false);
             });
}

void VelGameCenter::OnFrame() {
  State& s = S();
  // Unscaled time keeps these timers independent of the game's time scale.
  const float dt = GetWorld().GetClock().UnscaledDeltaTime();
  if (Reachable()) {
    // The send and heartbeat timers stand still while the network is unreachable. This one starts
    // at 100, so the first reachable frame checks at once.
    checkSendLogTimer += dt;
    if (checkSendLogTimer >= 1.0f) {
      checkSendLogTimer = 0.0f;
      const std::int64_t now = NowTime();
      // A refused batch (no app id) waits out the interval too, instead of retrying every second.
      if (now - lastSendLog > LOG_SEND_INTERVAL && SendLogs() != SendResult::NotStarted) lastSendLog = now;
    }
    if (s.hbInterval > 0) {
      heartbeatTimer += dt;
      if (heartbeatTimer >= float(s.hbInterval)) {
        heartbeatTimer = 0.0f;
        JObjectPtr params = JObject::New();
        params->Set("sessionId", SidNode());
        // The empty callback means that the reply is ignored, and a heartbeat neither waits for
        // nor blocks an upload.
        RequestAPI("Report.Alive", params, {});
      }
    }
  }
  setAliveTimer += dt;
  if (setAliveTimer >= 5.0f) {
    setAliveTimer = 0.0f;
    // Init compares this saved time with the clock, so the end of a closed session can lie about
    // five seconds before the real one. It runs without a network too.
    WriteSession(NowTime());
  }
}

void VelGameCenter::WriteAlive() {
  Engine::Preferences& prefs = Prefs();
  prefs.Set(PREF_SE_ALIVE, std::to_string(NowTime()));
  prefs.Flush();
}

// Resuming runs Init again with the configuration already held, so a session whose saved alive
// time is more than 30 seconds old is closed and replaced. Before the first Init there is nothing
// to resume.
void VelGameCenter::OnAppPause(bool paused) {
  if (paused)
    WriteAlive();
  else if (S().appConfig)
    Init(S().appConfig);
}

void VelGameCenter::OnAppQuit() { WriteAlive(); }

void VelGameCenter::OnDestroy() { WriteAlive(); }

} // namespace VelPlugin::VelGameCenter
