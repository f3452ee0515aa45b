#pragma once
// JsonMapper: converts C++ values to JSON text and back, by their type descriptions.
//
// Supported types: bool, every integer width, float, double, std::string, enums, std::optional<T>
// (empty is null), std::vector<T>, std::array<T, N>, std::map / std::unordered_map with text,
// integer or enum keys, and records registered with the reflection registry
// (PARKLINE_REGISTER_STRUCT): their public fields (Boost.Describe) and registered properties.
// Containers are described by templates; a record's members come from its registry description.
//
// Writing (ToJson), first rule that applies:
//   a value nested deeper than max_nesting_depth containers fails; an empty optional is null; text,
//   float, double, int32, bool and int64 are written as they are; arrays, lists and maps are
//   written item by item (map keys as invariant text, enum keys by name); then a custom exporter
//   of the exact type, a built-in one (the narrow and unsigned integers), an enum as its number
//   (signed or unsigned as its underlying type), and a record as an object of its readable
//   properties followed by its fields, each in declaration order, own members before the bases'.
//   Members tagged JsonIgnoreTag are neither written nor read.
// Reading (ToObject) is driven by the reader's tokens. A scalar goes to the target when it is of
// the target's own type, else through a custom importer, a built-in importer, an enum's number or
// the target's implicit conversion; anything else fails. Every type but std::optional refuses
// null. Unknown members are skipped (JsonReader::SkipNonMembers, on by default) or fail.
//
// Errors: the mapper's own are JsonExceptions; a value out of range throws std::overflow_error, a
// text that is no number (a map key) or no enum value std::invalid_argument, a repeated map key
// std::invalid_argument. Reader and writer errors pass through unchanged.
//
// Threads: any thread may convert; the type descriptions are built once and the custom tables
// are locked. A caller's writer or reader must not be shared between threads.

#include <any>
#include <array>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <boost/describe.hpp>
#include <boost/mp11.hpp>

#include "library/json/json_exception.h"
#include "library/json/json_reader.h"
#include "library/json/json_writer.h"
#include "platform/reflection/type.h"
#include "platform/reflection/type_of.h"

namespace VelPlugin::Data::Json {

// The registry tag of a field or property that the mapper leaves out (the JsonIgnoreAttribute
// marker): type.Property("Cache", ...).Tag(JsonIgnoreTag). Described fields carry no tags: list an
// ignored field by hand instead, type.Field("cache", &T::cache).Tag(JsonIgnoreTag), or not at all.
//
// A member is converted by its registry description; the mapper knows every scalar type and the
// type of every described field. Using a property or hand-listed field of any other type (a
// vector only a property has) fails with a JsonException naming the member.
inline constexpr std::string_view JsonIgnoreTag = "JsonIgnore";

namespace MapperDetail {
struct ValueOps;
struct RecordInfo;
} // namespace MapperDetail

struct ArrayMetadata {
  const Engine::Reflection::TypeInfo* ElementType = nullptr;
  bool IsArray = false; // std::array
  bool IsList = false;  // std::vector
};

struct PropertyMetadata {
  std::variant<const Engine::Reflection::FieldInfo*, const Engine::Reflection::PropertyInfo*> Info;
  bool IsField = false;
  const Engine::Reflection::TypeInfo* Type = nullptr; // the member's declared type

  // The member's name, and the type that declares it (the record or one of its bases).
  std::string_view Name;
  const Engine::Reflection::TypeInfo* Owner = nullptr;
  // How the mapper converts the member's type; nullptr when it cannot (using the member fails).
  const MapperDetail::ValueOps* Ops = nullptr;
};

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};

struct ObjectMetadata {
  const Engine::Reflection::TypeInfo* ElementType = nullptr; // a map's value type
  bool IsDictionary = false;
  // A record's members by exact name; a map has none (every key of it is an entry).
  std::unordered_map<std::string, PropertyMetadata, StringHash, std::equal_to<>> Properties;
};

namespace MapperDetail {
template <class T> struct ExporterOf { using type = std::function<void(const T&, JsonWriter&)>; };
template <> struct ExporterOf<void> { using type = std::function<void(const void*, JsonWriter&)>; };
template <class TJson, class TValue> struct ImporterOf { using type = std::function<TValue(const TJson&)>; };
template <> struct ImporterOf<void, void> {
  // Takes the JSON value (int32_t, int64_t, uint64_t, float, double, std::string or bool) and
  // gives the target value.
  using type = std::function<std::any(const std::any&)>;
};
} // namespace MapperDetail

// ExporterFunc<> is the untyped form (value address, writer); ExporterFunc<T> the typed one.
template <class T = void> using ExporterFunc = typename MapperDetail::ExporterOf<T>::type;
// ImporterFunc<> is the untyped form; ImporterFunc<TJson, TValue> the typed one.
template <class TJson = void, class TValue = void>
using ImporterFunc = typename MapperDetail::ImporterOf<TJson, TValue>::type;

class JsonMapper {
public:
  static constexpr int max_nesting_depth = 100;

  JsonMapper() = default;

  // The value as JSON text (compact or TAB-indented). Only objects and arrays can stand at the
  // top: a bare scalar fails with the writer's "Can't add a value here".
  template <class T> static std::string ToJson(const T& obj, bool pretty = false);
  // A null pointer throws std::invalid_argument naming "obj".
  template <class T> static std::string ToJson(const T* obj, bool pretty = false);
  static std::string ToJson(std::nullptr_t, bool pretty = false);
  // Writes into the caller's writer.
  template <class T> static void ToJson(const T& obj, JsonWriter& writer) { WriteValue(obj, writer, 0); }

  // Reads one value of type T; text after it is not read. Text without a value gives T{}.
  template <class T> static T ToObject(std::string_view json);
  template <class T> static T ToObject(std::istream& json);
  template <class T> static T ToObject(JsonReader& reader);

  // A custom exporter for values of exactly type T; replaces an earlier one. Never consulted for
  // text, float, double, int32, bool, int64, optionals, arrays, lists or maps.
  template <class T> static void RegisterExporter(ExporterFunc<T> exporter);
  // A custom importer from a JSON value of type TJson (int32_t, int64_t, uint64_t for a Long above
  // the signed range, float, double, std::string, bool) into TValue; replaces an earlier one.
  template <class TJson, class TValue> static void RegisterImporter(ImporterFunc<TJson, TValue> importer);
  // Empty the custom tables; the built-in ones stay.
  static void UnregisterExporters();
  static void UnregisterImporters();

  // Type descriptions, built once per type.
  template <class T> static const ArrayMetadata& GetArrayMetadata();
  template <class T> static const ObjectMetadata& GetObjectMetadata();
  // A record's members in writing order: properties first, then fields.
  template <class T> static const std::vector<PropertyMetadata>& GetTypeProperties();

  // Writes obj at that nesting depth (0 at the top).
  template <class T> static void WriteValue(const T& obj, JsonWriter& writer, int depth);
  // Reads the next value into obj. False, leaving obj unchanged, when the next token is the end of
  // an array or no value (the end of the text).
  template <class T> static bool ReadValue(T& obj, JsonReader& reader);

private:
  template <class T> static void ReadCurrent(T& obj, JsonReader& reader);
  template <class T> static void ReadScalar(T& obj, JsonReader& reader);
  template <class T> static void ReadList(T& obj, JsonReader& reader);
  template <class T> static void ReadMap(T& obj, JsonReader& reader);
  template <class T> static const MapperDetail::RecordInfo& Record();
};

// ---------------------------------------------------------------------------------------------
// Implementation.

namespace MapperDetail {

namespace R = Engine::Reflection;

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsArray : std::false_type {};
template <class T, std::size_t N> struct IsArray<std::array<T, N>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
template <class K, class V, class C, class A> struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};

template <class T>
concept Integer = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// The fixed-width type of the same size and sign (so long and long long both count as int64).
template <class T> struct CanonicalInt {
  using type = std::conditional_t<
      std::is_signed_v<T>,
      std::conditional_t<sizeof(T) == 1, std::int8_t,
                         std::conditional_t<sizeof(T) == 2, std::int16_t,
                                            std::conditional_t<sizeof(T) == 4, std::int32_t, std::int64_t>>>,
      std::conditional_t<
          sizeof(T) == 1, std::uint8_t,
          std::conditional_t<sizeof(T) == 2, std::uint16_t,
                             std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>>;
};
template <class T> using Canonical = std::conditional_t<Integer<T>, typename CanonicalInt<T>::type, T>;

template <class T>
concept RecordType = std::is_class_v<T> && R::Detail::HasHook<T> && !std::is_base_of_v<Engine::Component, T>;

template <class T> struct Supported : std::bool_constant<RecordType<T>> {};
template <> struct Supported<bool> : std::true_type {};
template <> struct Supported<float> : std::true_type {};
template <> struct Supported<double> : std::true_type {};
template <> struct Supported<std::string> : std::true_type {};
template <Integer T> struct Supported<T> : std::true_type {};
template <class T>
requires std::is_enum_v<T>
struct Supported<T> : std::true_type {
};
template <class T> struct Supported<std::optional<T>> : Supported<T> {};
template <class T, class A> struct Supported<std::vector<T, A>> : Supported<T> {};
template <class T, std::size_t N> struct Supported<std::array<T, N>> : Supported<T> {};
template <class K, class V, class C, class A>
struct Supported<std::map<K, V, C, A>>
    : std::bool_constant<(std::is_same_v<K, std::string> || std::is_integral_v<K> ||
                          std::is_enum_v<K>)&&Supported<V>::value> {};
template <class K, class V, class H, class E, class A>
struct Supported<std::unordered_map<K, V, H, E, A>>
    : std::bool_constant<(std::is_same_v<K, std::string> || std::is_integral_v<K> ||
                          std::is_enum_v<K>)&&Supported<V>::value> {};

// Conversions of one type, reached through its registry description (members of records).
struct ValueOps {
  const R::TypeInfo* Type = nullptr;
  void (*Write)(const void* value, JsonWriter& writer, int depth) = nullptr;
  bool (*Read)(void* value, JsonReader& reader) = nullptr;
};
void PublishOps(const ValueOps& ops);
const ValueOps* FindOps(const R::TypeInfo& type);

template <class T> const ValueOps& OpsOf();

template <class T> struct RecordMembers {
  // Makes the conversions of every described member type findable by its registry description.
  static void Publish() {
    if constexpr (boost::describe::has_describe_members<T>::value) {
      using namespace boost::describe;
      boost::mp11::mp_for_each<describe_members<T, mod_public | mod_inherited>>([](auto d) {
        using M = std::remove_cvref_t<decltype(std::declval<T&>().*d.pointer)>;
        if constexpr (Supported<M>::value) OpsOf<M>();
      });
    }
  }
};

struct RecordInfo {
  const R::TypeInfo* Type = nullptr;
  std::vector<PropertyMetadata> Ordered; // properties, then fields
  ObjectMetadata Object;
};
const RecordInfo& BuildRecord(const R::TypeInfo& type);
void WriteRecord(const void* obj, const RecordInfo& record, JsonWriter& writer, int depth);
// The current token is ObjectStart; obj is a new instance.
void ReadRecordMembers(void* obj, const RecordInfo& record, JsonReader& reader);

[[noreturn]] void DepthError(std::string_view typeName);
[[noreturn]] void NullError(const R::TypeInfo& type);
[[noreturn]] void NotAnArray(const R::TypeInfo& type);
[[noreturn]] void NotAnObject(const R::TypeInfo& type);
[[noreturn]] void AssignError(const JsonReader& reader, const R::TypeInfo& type);
[[noreturn]] void TooManyItems(const R::TypeInfo& type);
[[noreturn]] void DuplicateKey(std::string_view key);
[[noreturn]] void EnumFromNonInteger(const JsonReader& reader, const R::TypeInfo& type);

// Exporters by exact type; true when one ran.
bool HasCustomExporters();
bool RunCustomExporter(std::type_index type, const void* value, JsonWriter& writer);
bool RunBaseExporter(std::type_index type, const void* value, JsonWriter& writer);
void SetCustomExporter(std::type_index type, ExporterFunc<> exporter);
void SetCustomImporter(std::type_index json, std::type_index target, ImporterFunc<> importer);
// The current token's value through a custom, then a built-in importer into target; an empty
// any when neither table has one.
std::any Import(const JsonReader& reader, std::type_index target);
// The current token's own C++ type.
std::type_index TokenType(const JsonReader& reader);
std::any TokenValue(const JsonReader& reader);

// Map keys as invariant text, and back (integers range-checked).
std::string KeyText(std::int64_t key);
std::string KeyText(std::uint64_t key);
std::int64_t SignedKey(std::string_view text, std::int64_t min, std::int64_t max);
std::uint64_t UnsignedKey(std::string_view text, std::uint64_t max);
std::string EnumKeyText(const R::TypeInfo& type, std::int64_t value);
std::int64_t EnumKey(const R::TypeInfo& type, std::string_view text);

// Reads and drops the value whose first token is current.
void SkipCurrent(JsonReader& reader);

template <class T> std::string_view NameOf() { return R::TypeOf<T>().FullName(); }

template <class K> std::string MapKeyText(const K& key) {
  if constexpr (std::is_same_v<K, std::string>) {
    return key;
  } else if constexpr (std::is_same_v<K, bool>) {
    return key ? "True" : "False";
  } else if constexpr (std::is_enum_v<K>) {
    return EnumKeyText(R::TypeOf<K>(), static_cast<std::int64_t>(key));
  } else if constexpr (std::is_signed_v<K>) {
    return KeyText(static_cast<std::int64_t>(key));
  } else {
    return KeyText(static_cast<std::uint64_t>(key));
  }
}

bool BoolKey(std::string_view text);

template <class K> K MapKey(std::string_view text) {
  if constexpr (std::is_same_v<K, std::string>) {
    return std::string(text);
  } else if constexpr (std::is_same_v<K, bool>) {
    return BoolKey(text);
  } else if constexpr (std::is_enum_v<K>) {
    return static_cast<K>(EnumKey(R::TypeOf<K>(), text));
  } else if constexpr (std::is_signed_v<K>) {
    return static_cast<K>(SignedKey(text, std::numeric_limits<K>::min(), std::numeric_limits<K>::max()));
  } else {
    return static_cast<K>(UnsignedKey(text, std::numeric_limits<K>::max()));
  }
}

template <class T> const ValueOps& OpsOf() {
  static const ValueOps ops = [] {
    ValueOps o;
    o.Type = &R::TypeOf<T>();
    o.Write = [](const void* value, JsonWriter& writer, int depth) {
      JsonMapper::WriteValue(*static_cast<const T*>(value), writer, depth);
    };
    o.Read = [](void* value, JsonReader& reader) {
      return JsonMapper::ReadValue(*static_cast<T*>(value), reader);
    };
    PublishOps(o);
    return o;
  }();
  return ops;
}

} // namespace MapperDetail

template <class T> std::string JsonMapper::ToJson(const T& obj, bool pretty) {
  // A writer per call: the output is the same as with one shared writer, without the lock.
  JsonWriter writer;
  writer.SetPrettyPrint(pretty);
  WriteValue(obj, writer, 0);
  return writer.ToString();
}

template <class T> std::string JsonMapper::ToJson(const T* obj, bool pretty) {
  if (!obj) return ToJson(nullptr, pretty);
  return ToJson(*obj, pretty);
}

template <class T> T JsonMapper::ToObject(std::string_view json) {
  JsonReader reader = JsonReader::OverText(json);
  return ToObject<T>(reader);
}

template <class T> T JsonMapper::ToObject(std::istream& json) {
  JsonReader reader(&json, false);
  return ToObject<T>(reader);
}

template <class T> T JsonMapper::ToObject(JsonReader& reader) {
  T value{};
  ReadValue(value, reader);
  return value;
}

template <class T> void JsonMapper::RegisterExporter(ExporterFunc<T> exporter) {
  // Integers are looked up, and passed, as the fixed-width type of their size and sign.
  using C = MapperDetail::Canonical<T>;
  MapperDetail::SetCustomExporter(typeid(C),
                                  [exporter = std::move(exporter)](const void* value, JsonWriter& writer) {
                                    exporter(static_cast<const T&>(*static_cast<const C*>(value)), writer);
                                  });
}

template <class TJson, class TValue> void JsonMapper::RegisterImporter(ImporterFunc<TJson, TValue> importer) {
  static_assert(std::is_same_v<TJson, std::int32_t> || std::is_same_v<TJson, std::int64_t> ||
                    std::is_same_v<TJson, std::uint64_t> || std::is_same_v<TJson, float> ||
                    std::is_same_v<TJson, double> || std::is_same_v<TJson, std::string> ||
                    std::is_same_v<TJson, bool>,
                "TJson must be the type of a JSON value");
  MapperDetail::SetCustomImporter(typeid(TJson), typeid(MapperDetail::Canonical<TValue>),
                                  [importer = std::move(importer)](const std::any& value) -> std::any {
                                    return std::any(importer(std::any_cast<const TJson&>(value)));
                                  });
}

template <class T> const ArrayMetadata& JsonMapper::GetArrayMetadata() {
  using namespace MapperDetail;
  static const ArrayMetadata metadata = [] {
    ArrayMetadata m;
    if constexpr (IsVector<T>::value || IsArray<T>::value) {
      m.ElementType = &R::TypeOf<typename T::value_type>();
      m.IsArray = IsArray<T>::value;
      m.IsList = IsVector<T>::value;
    }
    return m;
  }();
  return metadata;
}

template <class T> const MapperDetail::RecordInfo& JsonMapper::Record() {
  static const MapperDetail::RecordInfo& record = [&]() -> const MapperDetail::RecordInfo& {
    MapperDetail::RecordMembers<T>::Publish();
    return MapperDetail::BuildRecord(MapperDetail::R::TypeOf<T>());
  }();
  return record;
}

template <class T> const ObjectMetadata& JsonMapper::GetObjectMetadata() {
  using namespace MapperDetail;
  if constexpr (RecordType<T>) {
    return Record<T>().Object;
  } else {
    static const ObjectMetadata metadata = [] {
      ObjectMetadata m;
      if constexpr (IsMap<T>::value) {
        m.IsDictionary = true;
        m.ElementType = &R::TypeOf<typename T::mapped_type>();
      }
      return m;
    }();
    return metadata;
  }
}

template <class T> const std::vector<PropertyMetadata>& JsonMapper::GetTypeProperties() {
  if constexpr (MapperDetail::RecordType<T>) {
    return Record<T>().Ordered;
  } else {
    static const std::vector<PropertyMetadata> none;
    return none;
  }
}

template <class T> void JsonMapper::WriteValue(const T& obj, JsonWriter& writer, int depth) {
  using namespace MapperDetail;
  static_assert(Supported<T>::value, "the mapper cannot convert this type");
  using C = Canonical<T>;
  if constexpr (IsOptional<T>::value) {
    if (!obj) {
      if (depth > max_nesting_depth) DepthError("null");
      writer.WriteNull();
    } else {
      WriteValue(*obj, writer, depth);
    }
    return;
  } else {
    if (depth > max_nesting_depth) DepthError(NameOf<T>());
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
                  std::is_same_v<T, bool> || std::is_same_v<C, std::int32_t> ||
                  std::is_same_v<C, std::int64_t>) {
      writer.Write(static_cast<C>(obj));
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
      writer.WriteArrayStart();
      for (const auto& item : obj) WriteValue(item, writer, depth + 1);
      writer.WriteArrayEnd();
    } else if constexpr (IsMap<T>::value) {
      writer.WriteObjectStart();
      for (const auto& [key, value] : obj) {
        writer.WritePropertyName(MapKeyText(key));
        WriteValue(value, writer, depth + 1);
      }
      writer.WriteObjectEnd();
    } else {
      if constexpr (Integer<T>) {
        const C value = static_cast<C>(obj);
        if (HasCustomExporters() && RunCustomExporter(typeid(C), &value, writer)) return;
        RunBaseExporter(typeid(C), &value, writer);
      } else {
        if (HasCustomExporters() && RunCustomExporter(typeid(C), &obj, writer)) return;
        if constexpr (std::is_enum_v<T>) {
          // Signed and unsigned as the underlying type, so -1 stays -1.
          if constexpr (std::is_signed_v<std::underlying_type_t<T>>)
            writer.Write(static_cast<std::int64_t>(obj));
          else
            writer.Write(static_cast<std::uint64_t>(obj));
        } else {
          WriteRecord(&obj, Record<T>(), writer, depth);
        }
      }
    }
  }
}

template <class T> bool JsonMapper::ReadValue(T& obj, JsonReader& reader) {
  if (!reader.Read()) return false;
  switch (reader.Token()) {
  case JsonToken::ArrayEnd:
  case JsonToken::None:
  case JsonToken::PropertyName:
  case JsonToken::ObjectEnd: return false;
  default: ReadCurrent(obj, reader); return true;
  }
}

template <class T> void JsonMapper::ReadCurrent(T& obj, JsonReader& reader) {
  using namespace MapperDetail;
  static_assert(Supported<T>::value, "the mapper cannot convert this type");
  const JsonToken token = reader.Token();
  if constexpr (IsOptional<T>::value) {
    if (token == JsonToken::Null) {
      obj.reset();
      return;
    }
    typename T::value_type value{};
    ReadCurrent(value, reader);
    obj = std::move(value);
  } else {
    switch (token) {
    case JsonToken::Null: NullError(R::TypeOf<T>());
    case JsonToken::ArrayStart:
      if constexpr (IsVector<T>::value || IsArray<T>::value)
        ReadList(obj, reader);
      else
        NotAnArray(R::TypeOf<T>());
      return;
    case JsonToken::ObjectStart:
      if constexpr (IsMap<T>::value) {
        ReadMap(obj, reader);
      } else if constexpr (RecordType<T>) {
        obj = T{};
        ReadRecordMembers(&obj, Record<T>(), reader);
      } else {
        NotAnObject(R::TypeOf<T>());
      }
      return;
    default: ReadScalar(obj, reader); return;
    }
  }
}

template <class T> void JsonMapper::ReadScalar(T& obj, JsonReader& reader) {
  using namespace MapperDetail;
  using C = Canonical<T>;
  const JsonToken token = reader.Token();
  // The token's own type.
  if constexpr (std::is_same_v<C, std::int32_t>) {
    if (token == JsonToken::Int) {
      obj = static_cast<T>(reader.IntValue());
      return;
    }
  } else if constexpr (std::is_same_v<C, std::int64_t>) {
    if (token == JsonToken::Long && !reader.LongIsUnsigned()) {
      obj = static_cast<T>(reader.LongValue());
      return;
    }
  } else if constexpr (std::is_same_v<C, std::uint64_t>) {
    if (token == JsonToken::Long && reader.LongIsUnsigned()) {
      obj = static_cast<T>(reader.UnsignedLongValue());
      return;
    }
  } else if constexpr (std::is_same_v<T, float>) {
    if (token == JsonToken::Float) {
      obj = reader.FloatValue();
      return;
    }
  } else if constexpr (std::is_same_v<T, double>) {
    if (token == JsonToken::Double) {
      obj = reader.DoubleValue();
      return;
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (token == JsonToken::String) {
      obj.assign(reader.StringValue());
      return;
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    if (token == JsonToken::Boolean) {
      obj = reader.BoolValue();
      return;
    }
  }
  // Importers, custom before built-in.
  if constexpr (std::is_move_constructible_v<T>) {
    std::any imported = Import(reader, typeid(C));
    if (imported.has_value()) {
      obj = static_cast<T>(std::any_cast<C&&>(std::move(imported)));
      return;
    }
  }
  if constexpr (std::is_enum_v<T>) {
    if (token == JsonToken::Int) {
      obj = static_cast<T>(reader.IntValue());
    } else if (token == JsonToken::Long) {
      obj = static_cast<T>(reader.LongValue());
    } else {
      EnumFromNonInteger(reader, R::TypeOf<T>());
    }
    return;
  } else if constexpr (RecordType<T>) {
    // The record's own implicit conversion from the token's type.
    switch (token) {
    case JsonToken::Int:
      if constexpr (std::is_convertible_v<std::int32_t, T>) {
        obj = reader.IntValue();
        return;
      }
      break;
    case JsonToken::Long:
      if constexpr (std::is_convertible_v<std::uint64_t, T>) {
        if (reader.LongIsUnsigned()) {
          obj = reader.UnsignedLongValue();
          return;
        }
      }
      if constexpr (std::is_convertible_v<std::int64_t, T>) {
        if (!reader.LongIsUnsigned()) {
          obj = reader.LongValue();
          return;
        }
      }
      break;
    case JsonToken::Float:
      if constexpr (std::is_convertible_v<float, T>) {
        obj = reader.FloatValue();
        return;
      }
      break;
    case JsonToken::Double:
      if constexpr (std::is_convertible_v<double, T>) {
        obj = reader.DoubleValue();
        return;
      }
      break;
    case JsonToken::String:
      if constexpr (std::is_convertible_v<std::string, T>) {
        obj = std::string(reader.StringValue());
        return;
      }
      break;
    case JsonToken::Boolean:
      if constexpr (std::is_convertible_v<bool, T>) {
        obj = reader.BoolValue();
        return;
      }
      break;
    default: break;
    }
  }
  AssignError(reader, R::TypeOf<T>());
}

template <class T> void JsonMapper::ReadList(T& obj, JsonReader& reader) {
  using namespace MapperDetail;
  using U = typename T::value_type;
  if constexpr (IsVector<T>::value) {
    T items;
    for (;;) {
      U item{};
      if (!ReadValue(item, reader)) break;
      items.push_back(std::move(item));
    }
    obj = std::move(items);
  } else {
    T items{};
    std::size_t count = 0;
    for (;;) {
      U item{};
      if (!ReadValue(item, reader)) break;
      if (count == items.size()) TooManyItems(R::TypeOf<T>());
      items[count++] = std::move(item);
    }
    obj = std::move(items);
  }
}

template <class T> void JsonMapper::ReadMap(T& obj, JsonReader& reader) {
  using namespace MapperDetail;
  using K = typename T::key_type;
  using V = typename T::mapped_type;
  T entries;
  while (reader.Read() && reader.Token() == JsonToken::PropertyName) {
    K key = MapKey<K>(reader.StringValue());
    if (entries.find(key) != entries.end()) DuplicateKey(reader.StringValue());
    V value{};
    ReadValue(value, reader);
    entries.emplace(std::move(key), std::move(value));
  }
  obj = std::move(entries);
}

} // namespace VelPlugin::Data::Json
