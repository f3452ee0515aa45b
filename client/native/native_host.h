#pragma once
// The native layer as the bridge sees it. On the device this is the app's own native code; on the
// desktop the stand-in (desktop_native_host.h) plays it, in tests the scriptable fake
// (fake_native_host.h). Only what passes across is fixed: functions known by integer id whose
// method names the host gives, typed arguments and results, callbacks answered by integer id with
// JSON text, and named events, both through the callback proxy that "setCallback" hands over.
// The host must call the proxy on the engine's main thread.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace GameClient {

// The callback interface the bridge hands to the host ("setCallback").
class INativeCallback {
public:
  virtual ~INativeCallback() = default;
  // The answer to a call that carried callback id id.
  virtual void onCallback(int id, const std::string& content) = 0;
  // A named event.
  virtual void onEvent(const std::string& evt, const std::string& content) = 0;
};

struct NativeMapEntry;

// A native string-keyed hash map (the parameters of "reportEvent"), in insertion order.
class NativeMap {
public:
  NativeMap();
  NativeMap(std::initializer_list<NativeMapEntry> entries);
  NativeMap(const NativeMap& other);
  NativeMap(NativeMap&& other) noexcept;
  NativeMap& operator=(const NativeMap& other);
  NativeMap& operator=(NativeMap&& other) noexcept;
  ~NativeMap();

  void push_back(NativeMapEntry entry);
  void reserve(std::size_t count);
  std::size_t size() const;
  bool empty() const;
  const NativeMapEntry* begin() const;
  const NativeMapEntry* end() const;
  friend bool operator==(const NativeMap& a, const NativeMap& b);

private:
  std::vector<NativeMapEntry> entries_;
};

// A value crossing the bridge: null, a boolean, a 32-bit or 64-bit integer, a double, a text, a
// byte array, a map, or the callback proxy.
class NativeValue {
public:
  using Bytes = std::vector<std::uint8_t>;
  using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, Bytes,
                               NativeMap, std::shared_ptr<INativeCallback>>;

  NativeValue() = default;
  NativeValue(std::nullptr_t) {}
  NativeValue(bool v) : value_(v) {}
  NativeValue(std::int32_t v) : value_(v) {}
  NativeValue(std::int64_t v) : value_(v) {}
  NativeValue(double v) : value_(v) {}
  NativeValue(std::string v) : value_(std::move(v)) {}
  NativeValue(std::string_view v) : value_(std::string(v)) {}
  NativeValue(const char* v) : value_(std::string(v ? v : "")) {}
  NativeValue(Bytes v) : value_(std::move(v)) {}
  NativeValue(NativeMap v);
  NativeValue(std::shared_ptr<INativeCallback> v) : value_(std::move(v)) {}

  bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
  template <class T> bool Is() const { return std::holds_alternative<T>(value_); }
  // The value as T, or nullptr when it holds another kind.
  template <class T> const T* Get() const { return std::get_if<T>(&value_); }
  const Storage& Value() const { return value_; }

  // The text, or "" for anything else (null included).
  std::string Text() const;
  // A boolean, or def for anything else.
  bool Flag(bool def = false) const;

  friend bool operator==(const NativeValue& a, const NativeValue& b);

private:
  Storage value_;
};

struct NativeMapEntry {
  std::string key;
  NativeValue value;
  friend bool operator==(const NativeMapEntry&, const NativeMapEntry&) = default;
};

inline NativeValue::NativeValue(NativeMap v) : value_(std::move(v)) {}

inline NativeMap::NativeMap() = default;
inline NativeMap::NativeMap(std::initializer_list<NativeMapEntry> entries) : entries_(entries) {}
inline NativeMap::NativeMap(const NativeMap& other) = default;
inline NativeMap::NativeMap(NativeMap&& other) noexcept = default;
inline NativeMap& NativeMap::operator=(const NativeMap& other) = default;
inline NativeMap& NativeMap::operator=(NativeMap&& other) noexcept = default;
inline NativeMap::~NativeMap() = default;
inline void NativeMap::push_back(NativeMapEntry entry) { entries_.push_back(std::move(entry)); }
inline void NativeMap::reserve(std::size_t count) { entries_.reserve(count); }
inline std::size_t NativeMap::size() const { return entries_.size(); }
inline bool NativeMap::empty() const { return entries_.empty(); }
inline const NativeMapEntry* NativeMap::begin() const { return entries_.data(); }
inline const NativeMapEntry* NativeMap::end() const { return entries_.data() + entries_.size(); }
inline bool operator==(const NativeMap& a, const NativeMap& b) { return a.entries_ == b.entries_; }

using NativeArgs = std::vector<NativeValue>;

class INativeHost {
public:
  virtual ~INativeHost() = default;
  // The name of the method that function id stands for; "" when the host has none.
  virtual std::string GetFunc(int id) = 0;
  // Calls a method by the name GetFunc gave; the result is null for methods without one.
  virtual NativeValue Invoke(const std::string& method, const NativeArgs& args) = 0;
  // Whether this host is the device's own native layer (where the back key quits the app).
  virtual bool RunsOnDevice() const { return false; }
};

} // namespace GameClient
