#pragma once
// JSON document model: a tree of shared, reference-counted nodes.
//
// Every node lives in a JPtr handle (an intrusive, non-atomic count): a node may sit in several
// containers and be held by callers at once, and lives while anything refers to it. A tree is used
// by one thread at a time; different trees may be used on different threads. A container that
// holds itself (directly or deeper) is never freed, like any reference cycle.
//
// Handles compare by node equality (==): same node or both null, else JToken::Equals. A missing
// object member reads as a JNone named by its key, so `obj["k"] == nullptr` is false: test
// presence with IsNone or IsValid.
//
// "Null text" is std::nullopt in a JText (std::optional<std::string>): a JString may hold it, and
// the text accessors return it where there is no text.
//
// Text is UTF-8 throughout; keys compare byte for byte. Objects keep their members in first-
// insertion order; storing under an existing key replaces the value in place, and a key stored
// again after a Remove goes to the end. Printing, Copy, Merge and enumeration use the object's own
// keys; a node's Name (the key it was last stored under) is kept for messages.
//
// Nesting is bounded: the reader, the builder, the printers, Copy and Merge fail with a
// JsonException beyond MaxDepth (512) levels of containers, so no input overflows the stack.

#include "library/json/detail/pool.h"
#include "library/json/json_exception.h"
#include "library/json/json_reader.h"
#include "library/json/json_writer.h"

#include <any>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

namespace VelPlugin::Data::Json {

inline constexpr int MaxDepth = JsonReader::MaxDepth;

enum class JType : std::uint8_t {
  None = 0,
  Null = 1,
  Bool = 2,
  Number = 3,
  String = 4,
  Object = 5,
  Array = 6
};

// "None", "Null", "Bool", "Number", "String", "Object", "Array".
std::string_view JTypeName(JType type);

class JToken;
class JValue;
class JString;
class JInt;
class JLong;
class JFloat;
class JDouble;
class JBool;
class JCollection;
class JObject;
class JArray;
class JNone;
class JNull;

// Text that may be null.
using JText = std::optional<std::string>;
// A scalar as a plain value; monostate stands for null (no value, or a JString holding null text).
using JPlainValue =
    std::variant<std::monostate, std::string, std::int32_t, std::int64_t, float, double, bool>;

template <class T> class JPtr;

namespace Detail {
enum class Kind : std::uint8_t { None, Null, Bool, Int, Long, Float, Double, String, Object, Array };
struct Adopt {};
struct Access;
void Destroy(JToken* node) noexcept;
// A type's full name in the system's dotted form ("std.pair<int, float>"), as messages show it.
std::string FullTypeName(const std::type_info& type);
inline constexpr std::string_view JTokenTypeName = "VelPlugin.Data.Json.JToken";

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsJPtr : std::false_type {};
template <class T> struct IsJPtr<JPtr<T>> : std::true_type {};
template <class T> struct IsVariant : std::false_type {};
template <class... T> struct IsVariant<std::variant<T...>> : std::true_type {};

// Types a handle converts from implicitly (a JInt from an int, a JString from text, ...).
template <class V>
concept ScalarSource = std::same_as<V, int> || std::same_as<V, long> || std::same_as<V, long long> ||
    std::same_as<V, float> || std::same_as<V, double> || std::same_as<V, bool> ||
    std::same_as<V, std::string> || std::same_as<V, std::string_view> || std::same_as<V, JText>;
template <class V>
concept OptionalScalarSource = std::same_as<V, std::optional<int>> || std::same_as<V, std::optional<long>> ||
    std::same_as<V, std::optional<long long>> || std::same_as<V, std::optional<float>> ||
    std::same_as<V, std::optional<double>> || std::same_as<V, std::optional<bool>>;
} // namespace Detail

// Intrusive handle to a node. Null by default.
template <class T> class JPtr {
public:
  using element_type = T;

  JPtr() noexcept = default;
  JPtr(std::nullptr_t) noexcept {}
  // Takes over one reference that the caller owns.
  JPtr(Detail::Adopt, T* node) noexcept : p_(node) {}
  // Shares the node.
  explicit JPtr(T* node) noexcept : p_(node) { Retain(); }
  JPtr(const JPtr& other) noexcept : p_(other.p_) { Retain(); }
  JPtr(JPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  template <class U>
  requires std::is_convertible_v<U*, T*> JPtr(const JPtr<U>& other)
  noexcept : p_(other.Get()) { Retain(); }
  template <class U>
  requires std::is_convertible_v<U*, T*> JPtr(JPtr<U>&& other)
  noexcept : p_(other.Detach()) {}

  // Implicit scalar nodes: int gives a JInt, long a JLong, float a JFloat, double a JDouble,
  // bool a JBool, text a JString. Null text gives a JNull for a JToken handle and a JString
  // holding null for a JValue handle; an empty optional number gives a JNull.
  template <class V>
  requires(Detail::ScalarSource<V> && (std::is_same_v<T, JToken> || std::is_same_v<T, JValue>))
      JPtr(const V& value);
  template <class V>
  requires(Detail::OptionalScalarSource<V>&& std::is_same_v<T, JToken>) JPtr(const V& value);
  JPtr(const char* text) requires(std::is_same_v<T, JToken> || std::is_same_v<T, JValue>);
  // Explicit conversion from text to an object or array handle: T::Parse(text) (null when the
  // text holds no value or a value of the other kind; throws JsonException).
  explicit JPtr(std::string_view text) requires(std::is_same_v<T, JObject> || std::is_same_v<T, JArray>);

  ~JPtr() { Reset(); }

  // Assignment only to a named handle: `obj["k"] = v` would assign to a temporary; use Set.
  JPtr& operator=(const JPtr& other) & noexcept {
    JPtr(other).Swap(*this);
    return *this;
  }
  JPtr& operator=(JPtr&& other) & noexcept {
    JPtr(std::move(other)).Swap(*this);
    return *this;
  }
  JPtr& operator=(std::nullptr_t) & noexcept {
    Reset();
    return *this;
  }

  T* Get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  // Indexers of the node (which must not be null).
  JPtr<JToken> operator[](std::string_view key) const;
  JPtr<JToken> operator[](int index) const;

  // Gives up the reference without releasing it.
  T* Detach() noexcept {
    T* p = p_;
    p_ = nullptr;
    return p;
  }
  void Reset() noexcept;
  void Swap(JPtr& other) noexcept { std::swap(p_, other.p_); }

private:
  void Retain() const noexcept;
  T* p_ = nullptr;
};

using JTokenPtr = JPtr<JToken>;
using JValuePtr = JPtr<JValue>;
using JStringPtr = JPtr<JString>;
using JIntPtr = JPtr<JInt>;
using JLongPtr = JPtr<JLong>;
using JFloatPtr = JPtr<JFloat>;
using JDoublePtr = JPtr<JDouble>;
using JBoolPtr = JPtr<JBool>;
using JCollectionPtr = JPtr<JCollection>;
using JObjectPtr = JPtr<JObject>;
using JArrayPtr = JPtr<JArray>;
using JNonePtr = JPtr<JNone>;
using JNullPtr = JPtr<JNull>;

// Node equality: the same node or both null; otherwise JToken::Equals.
template <class A, class B> bool operator==(const JPtr<A>& a, const JPtr<B>& b) noexcept;
template <class A> bool operator==(const JPtr<A>& a, std::nullptr_t) noexcept { return !a; }

// Records that serialise themselves; JObject is one, answering with itself.
class IToJson {
public:
  virtual ~IToJson() = default;
  virtual JObjectPtr ToJson() const = 0;
};

// Base of every node. Accessor families: As... throws JInvalidTypeException for another kind,
// Get... gives null or an empty optional, Opt...(def) gives def. Only Opt... parses text into
// numbers or booleans (current culture), and only OptString turns numbers and booleans into text.
class JToken {
public:
  JToken(const JToken&) = delete;
  JToken& operator=(const JToken&) = delete;

  JType Type() const noexcept { return type_; }
  bool Is(JType type) const noexcept { return type_ == type; }
  bool IsNone() const noexcept { return type_ == JType::None; }
  bool IsNull() const noexcept { return type_ == JType::Null; }
  bool IsValid() const noexcept { return type_ != JType::None && type_ != JType::Null; }
  bool IsBool() const noexcept { return type_ == JType::Bool; }
  bool IsNumber() const noexcept { return type_ == JType::Number; }
  bool IsString() const noexcept { return type_ == JType::String; }
  bool IsObject() const noexcept { return type_ == JType::Object; }
  bool IsArray() const noexcept { return type_ == JType::Array; }
  // One of the six scalar classes (JNone and JNull are not values).
  bool IsValue() const noexcept;

  // The key this node was last stored under, or the missing key of a JNone; empty when none.
  bool HasName() const noexcept { return name_ != nullptr; }
  std::string_view Name() const noexcept;
  void SetName(std::string_view name);
  void ClearName() noexcept;

  // Indexers. Objects: a missing key gives a new JNone named by it (not stored); storing a null
  // handle stores a new JNull and names the node by the key; an integer is the key's decimal text.
  // Arrays: out of range throws JIndexOutOfRangeException; a text index is read as an integer.
  // Other nodes throw JInvalidTypeException ("Get[string]", "Set[string]", "Get[int]", "Set[int]").
  JTokenPtr operator[](std::string_view key) const;
  JTokenPtr operator[](int index) const;
  void Set(std::string_view key, JTokenPtr node);
  void Set(int index, JTokenPtr node);
  // Members or elements; throws for other nodes ("Count").
  int Count() const;
  // Walks a dotted path ("a.b.0"); a step on a non-container gives a JNone named by that step.
  JTokenPtr Get(std::string_view path) const;

  JObjectPtr AsObject() const;
  JObjectPtr GetObject() const;
  JObjectPtr OptObject(JObjectPtr def) const;
  JObjectPtr OptObject() const; // a new empty object when not an object
  JArrayPtr AsArray() const;
  JArrayPtr GetArray() const;
  JArrayPtr OptArray(JArrayPtr def) const;
  JArrayPtr OptArray() const; // a new empty array
  JCollectionPtr AsCollection() const;
  JCollectionPtr GetCollection() const;
  JCollectionPtr OptCollection(JCollectionPtr def) const;
  JCollectionPtr OptCollection() const; // a new empty array
  JPlainValue AsValue() const;
  JPlainValue GetValue() const;
  JPlainValue OptValue(JPlainValue def) const;

  JText AsString() const;
  JText GetString() const;
  JText OptString(JText def) const;
  JText OptString(std::nullptr_t) const { return OptString(JText()); }
  JText OptString(const char* def) const { return def ? OptString(JText(def)) : OptString(JText()); }
  std::string OptString() const; // "" where OptString(nullopt) gives null

  std::int32_t AsInt() const;
  std::optional<std::int32_t> GetInt() const;
  std::int32_t OptInt(std::int32_t def) const;
  std::int64_t AsLong() const;
  std::optional<std::int64_t> GetLong() const;
  std::int64_t OptLong(std::int64_t def) const;
  float AsFloat() const;
  std::optional<float> GetFloat() const;
  float OptFloat(float def) const;
  double AsDouble() const;
  std::optional<double> GetDouble() const;
  double OptDouble(double def) const;
  bool AsBool() const;
  std::optional<bool> GetBool() const;
  bool OptBool(bool def) const;

  // The enumeration member whose number is AsInt() / OptInt(def).
  template <class E>
  requires std::is_enum_v<E> E AsEnum()
  const { return static_cast<E>(AsInt()); }
  template <class E>
  requires std::is_enum_v<E> E OptEnum(E def)
  const { return static_cast<E>(OptInt(static_cast<std::int32_t>(def))); }

  // Explicit conversions: the As... accessors. The optional forms are GetInt() and so on: a
  // conversion operator to std::optional would be shadowed by std::optional's own converting
  // constructors, which go through the plain operators.
  explicit operator std::int32_t() const { return AsInt(); }
  explicit operator std::int64_t() const { return AsLong(); }
  explicit operator float() const { return AsFloat(); }
  explicit operator double() const { return AsDouble(); }
  explicit operator bool() const { return AsBool(); }
  explicit operator JText() const { return AsString(); }

  // Deep copy without names.
  JTokenPtr Copy() const;
  // Writes the node through the writer's calls.
  void Write(JsonWriter& writer) const;
  // Containers: compact JSON. Scalars: the plain value in the current culture ("True", 0,5, text
  // without quotes). JNone and JNull: "null".
  std::string ToString() const;
  // TAB-indented JSON; a scalar, JNone or JNull throws JsonException "Can't add a value here".
  std::string ToFormatString() const;

  // Same-class scalars with equal values (NaN equals nothing, 0 equals -0); any JNone equals any
  // JNone and any JNull any JNull; containers only themselves.
  bool Equals(const JToken& other) const noexcept;
  std::size_t GetHashCode() const noexcept;

  // Builds the first value of the text (comments and single quotes allowed). Null when the text
  // holds no value. Throws JsonException.
  static JTokenPtr Parse(std::string_view text);
  // Parse, or def on any failure (a text without a value still gives null).
  static JTokenPtr OptParse(std::string_view text, JTokenPtr def);
  // Builds one node from the reader's current token, reading further tokens as it needs; null
  // for a token that starts no value.
  static JTokenPtr ParseToken(JsonReader& reader);

  // A node from a plain value: null gives a JNull, a handle itself, text, bool, int, float, long
  // and double (exactly those) their scalar, their optionals the scalar or a JNull, std::any and
  // std::variant by their content, any other range a JArray of its elements. Anything else throws
  // JInvalidTypeException "Can not cast from {0} to {1}!".
  template <class V> static JTokenPtr Create(const V& value);

protected:
  JToken(Detail::Kind kind, JType type) noexcept : kind_(kind), type_(type) {}
  ~JToken() = default;

  template <class T> friend class JPtr;
  friend struct Detail::Access;
  friend void Detail::Destroy(JToken*) noexcept;

  mutable std::uint32_t refs_ = 1;
  Detail::Kind kind_;
  JType type_;
  std::uint8_t flags_ = 0;
  Detail::JStr* name_ = nullptr;
};

// Base of the six scalar classes.
class JValue : public JToken {
public:
  JPlainValue Value() const;

protected:
  using JToken::JToken;
};

class JString final : public JValue {
public:
  static JStringPtr New(std::string_view text);
  static JStringPtr New(const std::string& text) { return New(std::string_view(text)); }
  static JStringPtr New(const char* text); // nullptr holds null text
  static JStringPtr New(const JText& text);
  static JStringPtr New(std::nullptr_t) { return New(JText()); }

  JText Value() const;
  bool IsNullText() const noexcept { return flags_ != 0; }
  // The text without a copy; empty for null text.
  std::string_view Text() const noexcept { return std::string_view(Data(), size_); }

private:
  JString() noexcept : JValue(Detail::Kind::String, JType::String) {}
  const char* Data() const noexcept { return reinterpret_cast<const char*>(this + 1); }
  char* Data() noexcept { return reinterpret_cast<char*>(this + 1); }
  friend struct Detail::Access;
  friend void Detail::Destroy(JToken*) noexcept;
  std::uint32_t size_ = 0;
};

class JInt final : public JValue {
public:
  static JIntPtr New(std::int32_t value);
  std::int32_t Value() const noexcept { return value_; }

private:
  explicit JInt(std::int32_t v) noexcept : JValue(Detail::Kind::Int, JType::Number), value_(v) {}
  friend struct Detail::Access;
  std::int32_t value_;
};

class JLong final : public JValue {
public:
  static JLongPtr New(std::int64_t value);
  std::int64_t Value() const noexcept { return value_; }

private:
  explicit JLong(std::int64_t v) noexcept : JValue(Detail::Kind::Long, JType::Number), value_(v) {}
  friend struct Detail::Access;
  std::int64_t value_;
};

class JFloat final : public JValue {
public:
  static JFloatPtr New(float value);
  float Value() const noexcept { return value_; }

private:
  explicit JFloat(float v) noexcept : JValue(Detail::Kind::Float, JType::Number), value_(v) {}
  friend struct Detail::Access;
  float value_;
};

class JDouble final : public JValue {
public:
  static JDoublePtr New(double value);
  double Value() const noexcept { return value_; }

private:
  explicit JDouble(double v) noexcept : JValue(Detail::Kind::Double, JType::Number), value_(v) {}
  friend struct Detail::Access;
  double value_;
};

class JBool final : public JValue {
public:
  static JBoolPtr New(bool value);
  bool Value() const noexcept { return flags_ != 0; }

private:
  explicit JBool(bool v) noexcept : JValue(Detail::Kind::Bool, JType::Bool) { flags_ = v ? 1 : 0; }
  friend struct Detail::Access;
};

class JNone final : public JToken {
public:
  static JNonePtr New();
  static JNonePtr New(std::string_view name);

private:
  JNone() noexcept : JToken(Detail::Kind::None, JType::None) {}
  friend struct Detail::Access;
};

class JNull final : public JToken {
public:
  static JNullPtr New();
  static JNullPtr New(std::string_view name);

private:
  JNull() noexcept : JToken(Detail::Kind::Null, JType::Null) {}
  friend struct Detail::Access;
};

// Base of the containers; enumerates the member or element nodes in order.
class JCollection : public JToken {
public:
  class Iterator {
  public:
    using value_type = JTokenPtr;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    const JTokenPtr& operator*() const noexcept { return *reinterpret_cast<const JTokenPtr*>(pos_); }
    const JTokenPtr* operator->() const noexcept { return reinterpret_cast<const JTokenPtr*>(pos_); }
    Iterator& operator++() noexcept {
      pos_ += stride_;
      return *this;
    }
    Iterator operator++(int) noexcept {
      Iterator i = *this;
      ++*this;
      return i;
    }
    bool operator==(const Iterator& o) const noexcept { return pos_ == o.pos_; }

  private:
    friend class JCollection;
    Iterator(const char* pos, std::size_t stride) : pos_(pos), stride_(stride) {}
    const char* pos_ = nullptr;
    std::size_t stride_ = 0;
  };

  Iterator begin() const noexcept;
  Iterator end() const noexcept;

protected:
  using JToken::JToken;
};

// One member of an object as enumeration gives it.
struct JMember {
  std::string_view Key;
  const JTokenPtr& Value;
};

class JObject final : public JCollection, public IToJson {
public:
  struct Slot {
    Detail::JStr* key;
    JTokenPtr value;
  };

  class MemberIterator {
  public:
    using value_type = JMember;
    using difference_type = std::ptrdiff_t;
    MemberIterator() = default;
    JMember operator*() const noexcept { return JMember{slot_->key->View(), slot_->value}; }
    MemberIterator& operator++() noexcept {
      ++slot_;
      return *this;
    }
    MemberIterator operator++(int) noexcept {
      MemberIterator i = *this;
      ++slot_;
      return i;
    }
    bool operator==(const MemberIterator& o) const noexcept { return slot_ == o.slot_; }

  private:
    friend class JObject;
    explicit MemberIterator(const Slot* s) : slot_(s) {}
    const Slot* slot_ = nullptr;
  };

  static JObjectPtr New();

  // Same as Set: inserts, or replaces an existing key in place.
  void Add(std::string_view name, JTokenPtr node) { Set(name, std::move(node)); }
  using JToken::Set;
  // False when the key was absent.
  bool Remove(std::string_view name);
  void Clear() noexcept;
  int Count() const noexcept { return static_cast<int>(size_); }
  std::vector<std::string> Keys() const;

  // Members in order; changing the object invalidates the iterators.
  MemberIterator begin() const noexcept { return MemberIterator(slots_); }
  MemberIterator end() const noexcept { return MemberIterator(slots_ + size_); }

  JObjectPtr ToJson() const override { return JObjectPtr(const_cast<JObject*>(this)); }
  JObjectPtr Copy() const;
  // Deep merge of other into this object; other is left untouched and shares no node with it.
  JObjectPtr Merge(const JObjectPtr& other);

  // Parse: the result when it is an object, else null. OptParse: else a new empty object or def.
  static JObjectPtr Parse(std::string_view text);
  static JObjectPtr OptParse(std::string_view text);
  static JObjectPtr OptParse(std::string_view text, JObjectPtr def);

private:
  JObject() noexcept : JCollection(Detail::Kind::Object, JType::Object) {}
  ~JObject();
  friend struct Detail::Access;
  friend void Detail::Destroy(JToken*) noexcept;
  friend class JCollection;
  friend class JToken;

  // The slot of the key, or size_ when absent; hash is HashText(key).
  std::uint32_t Find(std::string_view key) const noexcept;
  std::uint32_t Find(std::string_view key, std::uint32_t hash) const noexcept;
  void Reserve(std::uint32_t capacity);
  void BuildIndex();
  void IndexInsert(std::uint32_t slot);
  // Whether the slots are those the builder put in the node's own block (flags_ slots of room).
  bool SlotsInNode() const noexcept {
    return flags_ != 0 && static_cast<const void*>(slots_) == static_cast<const void*>(this + 1);
  }

  Slot* slots_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
  std::uint32_t* index_ = nullptr; // open addressing: slot + 1, 0 free; past a few members, built on use
  std::uint32_t indexMask_ = 0;
};

class JArray final : public JCollection {
public:
  static JArrayPtr New();
  // An array of JToken::Create of every element.
  template <std::ranges::input_range R> static JArrayPtr New(const R& sequence);

  void Add(JTokenPtr node); // a null handle adds a new JNull
  // Throws std::out_of_range when index is outside 0..Count.
  void Insert(int index, JTokenPtr node);
  // Throws std::out_of_range when index is outside 0..Count-1.
  void RemoveAt(int index);
  // By node equality; -1 when absent.
  int IndexOf(const JTokenPtr& node) const noexcept;
  bool Contains(const JTokenPtr& node) const noexcept { return IndexOf(node) >= 0; }
  bool Remove(const JTokenPtr& node);
  void Clear() noexcept;
  // Copies the elements into target from start on; throws std::out_of_range or
  // std::invalid_argument when they do not fit.
  void CopyTo(std::span<JTokenPtr> target, int start) const;
  bool IsReadOnly() const noexcept { return false; }
  int Count() const noexcept { return static_cast<int>(size_); }
  // The first or last element, or null when empty.
  JTokenPtr First() const noexcept { return size_ ? items_[0] : JTokenPtr(); }
  JTokenPtr Last() const noexcept { return size_ ? items_[size_ - 1] : JTokenPtr(); }

  template <std::ranges::input_range R> void AddRange(const R& sequence) {
    for (const auto& item : sequence) Add(JToken::Create(item));
  }
  // func applied to each element; a null func gives an empty list / Count default values.
  template <class T> std::vector<T> ToList(const std::function<T(const JTokenPtr&)>& func) const {
    std::vector<T> out;
    out.reserve(size_);
    if (func)
      for (std::uint32_t i = 0; i < size_; ++i) out.push_back(func(items_[i]));
    return out;
  }
  template <class T> std::vector<T> ToArray(const std::function<T(const JTokenPtr&)>& func) const {
    if (!func) return std::vector<T>(size_);
    return ToList<T>(func);
  }
  // Items that have ToJson() (through . or ->), or any items with a function to a node.
  template <std::ranges::input_range R> static JArrayPtr From(const R& items);
  template <std::ranges::input_range R, class F> static JArrayPtr From(const R& items, F func);

  const JTokenPtr* begin() const noexcept { return items_; }
  const JTokenPtr* end() const noexcept { return items_ + size_; }

  JArrayPtr Copy() const;
  // Element-wise merge of other into this array; the array never shrinks.
  JArrayPtr Merge(const JArrayPtr& other);

  static JArrayPtr Parse(std::string_view text);
  static JArrayPtr OptParse(std::string_view text);
  static JArrayPtr OptParse(std::string_view text, JArrayPtr def);

private:
  JArray() noexcept : JCollection(Detail::Kind::Array, JType::Array) {}
  ~JArray();
  friend struct Detail::Access;
  friend void Detail::Destroy(JToken*) noexcept;
  friend class JCollection;
  friend class JToken;

  void Reserve(std::uint32_t capacity);
  // Whether the items are those the builder put in the node's own block (flags_ items of room).
  bool ItemsInNode() const noexcept {
    return flags_ != 0 && static_cast<const void*>(items_) == static_cast<const void*>(this + 1);
  }

  JTokenPtr* items_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Inline definitions.

template <class T> void JPtr<T>::Retain() const noexcept {
  if (p_) ++static_cast<const JToken*>(p_)->refs_;
}

template <class T> void JPtr<T>::Reset() noexcept {
  if (p_) {
    const JToken* t = static_cast<const JToken*>(p_);
    p_ = nullptr;
    if (--t->refs_ == 0) Detail::Destroy(const_cast<JToken*>(t));
  }
}

template <class T> JPtr<JToken> JPtr<T>::operator[](std::string_view key) const { return (*p_)[key]; }
template <class T> JPtr<JToken> JPtr<T>::operator[](int index) const { return (*p_)[index]; }

namespace Detail {
template <class T> JTokenPtr ScalarNode(const T& value, bool nullTextAsJNull) {
  if constexpr (std::is_same_v<T, int>)
    return JInt::New(value);
  else if constexpr (std::is_same_v<T, long> || std::is_same_v<T, long long>)
    return JLong::New(static_cast<std::int64_t>(value));
  else if constexpr (std::is_same_v<T, float>)
    return JFloat::New(value);
  else if constexpr (std::is_same_v<T, double>)
    return JDouble::New(value);
  else if constexpr (std::is_same_v<T, bool>)
    return JBool::New(value);
  else if constexpr (std::is_same_v<T, JText>) {
    if (!value && nullTextAsJNull) return JNull::New();
    return JString::New(value);
  } else
    return JString::New(std::string_view(value));
}
} // namespace Detail

template <class T> template <class V>
requires(Detail::ScalarSource<V> &&
         (std::is_same_v<T, JToken> || std::is_same_v<T, JValue>)) JPtr<T>::JPtr(const V& value) {
  JTokenPtr node = Detail::ScalarNode(value, std::is_same_v<T, JToken>);
  p_ = static_cast<T*>(node.Detach());
}

template <class T> template <class V>
requires(Detail::OptionalScalarSource<V>&& std::is_same_v<T, JToken>) JPtr<T>::JPtr(const V& value) {
  if (!value.has_value()) {
    p_ = JNull::New().Detach();
    return;
  }
  // A copy of the payload: reading through the optional trips a false maybe-uninitialized
  // warning in sanitizer builds.
  const typename V::value_type payload = value.value();
  p_ = Detail::ScalarNode(payload, true).Detach();
}

template <class T>
JPtr<T>::JPtr(const char* text) requires(std::is_same_v<T, JToken> || std::is_same_v<T, JValue>) {
  JTokenPtr node;
  if (text)
    node = JString::New(std::string_view(text));
  else if constexpr (std::is_same_v<T, JToken>)
    node = JNull::New();
  else
    node = JString::New(JText());
  p_ = static_cast<T*>(node.Detach());
}

template <class T>
JPtr<T>::JPtr(std::string_view text) requires(std::is_same_v<T, JObject> || std::is_same_v<T, JArray>)
    : p_(T::Parse(text).Detach()) {}

template <class A, class B> bool operator==(const JPtr<A>& a, const JPtr<B>& b) noexcept {
  const JToken* x = a.Get();
  const JToken* y = b.Get();
  if (x == y) return true;
  if (!x || !y) return false;
  return x->Equals(*y);
}

inline bool JToken::IsValue() const noexcept {
  return kind_ != Detail::Kind::None && kind_ != Detail::Kind::Null && kind_ != Detail::Kind::Object &&
         kind_ != Detail::Kind::Array;
}

inline JCollection::Iterator JCollection::begin() const noexcept {
  if (kind_ == Detail::Kind::Object) {
    auto* o = static_cast<const JObject*>(this);
    if (!o->slots_) return Iterator(nullptr, sizeof(JObject::Slot));
    return Iterator(reinterpret_cast<const char*>(&o->slots_->value), sizeof(JObject::Slot));
  }
  auto* a = static_cast<const JArray*>(this);
  return Iterator(reinterpret_cast<const char*>(a->items_), sizeof(JTokenPtr));
}

inline JCollection::Iterator JCollection::end() const noexcept {
  if (kind_ == Detail::Kind::Object) {
    auto* o = static_cast<const JObject*>(this);
    if (!o->slots_) return Iterator(nullptr, sizeof(JObject::Slot));
    return Iterator(reinterpret_cast<const char*>(&o->slots_->value) + o->size_ * sizeof(JObject::Slot),
                    sizeof(JObject::Slot));
  }
  auto* a = static_cast<const JArray*>(this);
  return Iterator(reinterpret_cast<const char*>(a->items_) + a->size_ * sizeof(JTokenPtr), sizeof(JTokenPtr));
}

template <std::ranges::input_range R> JArrayPtr JArray::New(const R& sequence) {
  JArrayPtr array = New();
  array->AddRange(sequence);
  return array;
}

template <std::ranges::input_range R> JArrayPtr JArray::From(const R& items) {
  JArrayPtr array = New();
  for (const auto& item : items) {
    if constexpr (requires { item.ToJson(); })
      array->Add(item.ToJson());
    else
      array->Add(item->ToJson());
  }
  return array;
}

template <std::ranges::input_range R, class F> JArrayPtr JArray::From(const R& items, F func) {
  JArrayPtr array = New();
  for (const auto& item : items) array->Add(JTokenPtr(func(item)));
  return array;
}

template <class V> JTokenPtr JToken::Create(const V& value) {
  using D = std::remove_cvref_t<V>;
  if constexpr (std::is_same_v<D, std::nullptr_t>) {
    return JNull::New();
  } else if constexpr (Detail::IsJPtr<D>::value) {
    if (!value) return JNull::New();
    return JTokenPtr(value);
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    return JString::New(std::string_view(value));
  } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    if (!value) return JNull::New();
    return JString::New(std::string_view(value));
  } else if constexpr (std::is_array_v<D> &&
                       std::is_same_v<std::remove_cv_t<std::remove_extent_t<D>>, char>) {
    return JString::New(std::string_view(value));
  } else if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, int> || std::is_same_v<D, float> ||
                       std::is_same_v<D, long> || std::is_same_v<D, long long> || std::is_same_v<D, double>) {
    return Detail::ScalarNode(value, true);
  } else if constexpr (Detail::IsOptional<D>::value) {
    using E = typename D::value_type;
    if constexpr (std::is_same_v<E, bool> || std::is_same_v<E, int> || std::is_same_v<E, float> ||
                  std::is_same_v<E, long> || std::is_same_v<E, long long> || std::is_same_v<E, double> ||
                  std::is_same_v<E, std::string>) {
      if (!value) return JNull::New();
      return Create(*value);
    } else {
      throw JInvalidTypeException::CastFailure(Detail::FullTypeName(typeid(D)), Detail::JTokenTypeName);
    }
  } else if constexpr (std::is_same_v<D, std::any>) {
    if (!value.has_value()) return JNull::New();
    const std::type_info& t = value.type();
    if (t == typeid(std::nullptr_t)) return JNull::New();
    if (t == typeid(std::string)) return Create(std::any_cast<const std::string&>(value));
    if (t == typeid(const char*)) return Create(std::any_cast<const char*>(value));
    if (t == typeid(bool)) return Create(std::any_cast<bool>(value));
    if (t == typeid(int)) return Create(std::any_cast<int>(value));
    if (t == typeid(float)) return Create(std::any_cast<float>(value));
    if (t == typeid(long)) return Create(std::any_cast<long>(value));
    if (t == typeid(long long)) return Create(std::any_cast<long long>(value));
    if (t == typeid(double)) return Create(std::any_cast<double>(value));
    if (t == typeid(JTokenPtr)) return Create(std::any_cast<const JTokenPtr&>(value));
    throw JInvalidTypeException::CastFailure(Detail::FullTypeName(t), Detail::JTokenTypeName);
  } else if constexpr (Detail::IsVariant<D>::value) {
    return std::visit([](const auto& inner) { return Create(inner); }, value);
  } else if constexpr (std::ranges::input_range<const D>) {
    JArrayPtr array = JArray::New();
    array->AddRange(value);
    return array;
  } else {
    throw JInvalidTypeException::CastFailure(Detail::FullTypeName(typeid(D)), Detail::JTokenTypeName);
  }
}

} // namespace VelPlugin::Data::Json
