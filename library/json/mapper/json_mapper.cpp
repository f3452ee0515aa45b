/*
 * Converts records, scalar tokens and map keys between C++ and JSON for the JsonMapper templates,
 * which call in with untyped addresses, type_index keys and std::any values. BuildRecord turns a
 * registry description into a member list with a ValueOps pointer per member; WriteRecord and
 * ReadRecordMembers walk that list and return through those pointers into the templates for nested
 * values. Member types must therefore be published before their record is built: a failed lookup
 * is stored as nullptr and not repeated. Import and the exporter calls consult a custom table,
 * changeable at run time behind a shared mutex, before a constant built-in one that needs no lock.
 */
#include "library/json/mapper/json_mapper.h"

#include <atomic>
#include <charconv>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>

#include "platform/core/culture.h"

namespace VelPlugin::Data::Json {

namespace MapperDetail {

namespace {

using ImporterTable =
    std::unordered_map<std::type_index, std::unordered_map<std::type_index, ImporterFunc<>>>;
using ExporterTable = std::unordered_map<std::type_index, ExporterFunc<>>;

// Member types by registry description, for records whose members are reached that way.
struct OpsRegistry {
  std::mutex mutex;
  // Keyed by the address of the description, so a lookup matches only when both sides use the same
  // TypeInfo object.
  std::unordered_map<const R::TypeInfo*, const ValueOps*> ops;
};
OpsRegistry& Ops() {
  static OpsRegistry registry;
  return registry;
}

// Fills single-digit placeholders such as {0}. Inserted text is not scanned again, so a JSON key
// that itself reads "{1}" shows up unchanged in an error message.
std::string Substitute(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{' && i + 2 < format.size() && format[i + 2] == '}') {
      // A character below '0' wraps to a huge index and a letter gives a large one ('a' is 49), so
      // both fail the size test and the braces are copied as they stand.
      const std::size_t index = static_cast<std::size_t>(format[i + 1] - '0');
      if (index < args.size()) {
        out += args.begin()[index];
        i += 2;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

// Integer targets are compared by mathematical value, so -1 or 300 for a uint8_t throws instead of
// wrapping. Floating targets take any integer and round where they must: 16777217 becomes 16777216
// as a float.
template <class To, class From> To Checked(From value) {
  if constexpr (std::is_floating_point_v<To>) {
    return static_cast<To>(value);
  } else {
    if (!std::in_range<To>(value))
      throw std::overflow_error(
          Substitute("Value was either too large or too small for type {0}.", {R::TypeOf<To>().FullName()}));
    return static_cast<To>(value);
  }
}

// The any_cast demands exactly From, so the row a converter sits in must be the type TokenType
// reports for the token whose value TokenValue hands over.
template <class From, class To> void AddChecked(ImporterTable& table) {
  table[typeid(From)][typeid(To)] = [](const std::any& v) -> std::any {
    return std::any(Checked<To>(std::any_cast<From>(v)));
  };
}

// A single float through its shortest decimal text, so 0.1f gives 0.1 rather than 0.10000000149.
double FloatToDouble(float value) {
  char text[32];
  const auto printed = std::to_chars(text, text + sizeof text, value);
  // Starts as the plain widening, which remains the result if the text cannot be parsed, because
  // from_chars leaves its output alone on failure.
  double out = value;
  std::from_chars(text, printed.ptr, out);
  return out;
}

// No row leads from float or double to an integer, so without a custom importer 1.5 for an integer
// member ends in AssignError rather than being cut to 1. The table is constant once built, which
// is why Import reads it after giving up the lock.
const ImporterTable& BaseImporters() {
  static const ImporterTable table = [] {
    ImporterTable t;
    AddChecked<std::int32_t, std::uint8_t>(t);
    AddChecked<std::int32_t, std::uint64_t>(t);
    AddChecked<std::int32_t, std::int64_t>(t);
    AddChecked<std::int32_t, std::int8_t>(t);
    AddChecked<std::int32_t, std::int16_t>(t);
    AddChecked<std::int32_t, std::uint16_t>(t);
    AddChecked<std::int32_t, std::uint32_t>(t);
    AddChecked<std::int32_t, float>(t);
    AddChecked<std::int32_t, double>(t);
    // Needed for the upper half of the 32-bit unsigned range: 3000000000 arrives as a Long yet is
    // below the limit of 4294967295.
    AddChecked<std::int64_t, std::uint32_t>(t);
    // Doubles take every number, and unsigned 64-bit targets every non-negative integer: the
    // reader reads most fractions as Float and 3000000000 as a signed Long.
    AddChecked<std::int64_t, std::uint64_t>(t);
    AddChecked<std::int64_t, double>(t);
    AddChecked<std::uint64_t, double>(t);
    t[typeid(float)][typeid(double)] = [](const std::any& v) -> std::any {
      return std::any(FloatToDouble(std::any_cast<float>(v)));
    };
    return t;
  }();
  return table;
}

// One mutex guards both maps: conversions take it shared, registration and clearing take it
// exclusively.
struct CustomTables {
  std::shared_mutex mutex;
  ExporterTable exporters;
  ImporterTable importers;
  // Lets writers skip the lock while no exporter is registered. It is changed only with the mutex
  // held exclusively, so it stays in step with the exporter map.
  std::atomic<bool> anyExporter{false};
};
CustomTables& Custom() {
  static CustomTables tables;
  return tables;
}

// Holds the integers that WriteValue does not write directly. Each function casts the address to
// its own type, so it must be given an object of exactly the type it is filed under.
const ExporterTable& BaseExporters() {
  static const ExporterTable table = [] {
    ExporterTable t;
    // The argument only carries the type. The 8- and 16-bit integers all fit into int32, and the
    // cast makes a uint8_t of 65 come out as the number 65, not as a character.
    const auto asInt = [](auto tag) {
      using T = decltype(tag);
      return
          [](const void* v, JsonWriter& w) { w.Write(static_cast<std::int32_t>(*static_cast<const T*>(v))); };
    };
    // uint32_t goes through the 64-bit form because its upper half does not fit into int32.
    const auto asUnsigned = [](auto tag) {
      using T = decltype(tag);
      return [](const void* v, JsonWriter& w) {
        w.Write(static_cast<std::uint64_t>(*static_cast<const T*>(v)));
      };
    };
    t[typeid(std::uint8_t)] = asInt(std::uint8_t{});
    t[typeid(std::int8_t)] = asInt(std::int8_t{});
    t[typeid(std::int16_t)] = asInt(std::int16_t{});
    t[typeid(std::uint16_t)] = asInt(std::uint16_t{});
    t[typeid(std::uint32_t)] = asUnsigned(std::uint32_t{});
    t[typeid(std::uint64_t)] = asUnsigned(std::uint64_t{});
    return t;
  }();
  return table;
}

// Every scalar conversion is findable from the start, for properties and hand-registered fields.
void PublishScalarOps() {
  static const bool done = [] {
    OpsOf<bool>();
    OpsOf<std::int8_t>();
    OpsOf<std::uint8_t>();
    OpsOf<std::int16_t>();
    OpsOf<std::uint16_t>();
    OpsOf<std::int32_t>();
    OpsOf<std::uint32_t>();
    OpsOf<std::int64_t>();
    OpsOf<std::uint64_t>();
    OpsOf<float>();
    OpsOf<double>();
    OpsOf<std::string>();
    OpsOf<std::optional<std::string>>();
    return true;
  }();
  (void)done;
}

// Gives a token's value for error messages. Tokens that carry no scalar, such as null or the start
// of an object, give an empty text.
std::string TokenText(const JsonReader& reader) {
  switch (reader.Token()) {
  case JsonToken::Int: return std::to_string(reader.IntValue());
  case JsonToken::Long:
    // The unsigned flag decides which accessor is used, since 18446744073709551615 has no int64_t
    // form.
    return reader.LongIsUnsigned() ? std::to_string(reader.UnsignedLongValue())
                                   : std::to_string(reader.LongValue());
  case JsonToken::Float: return Engine::FormatGeneral(reader.FloatValue());
  case JsonToken::Double: return Engine::FormatGeneral(reader.DoubleValue());
  case JsonToken::String: return std::string(reader.StringValue());
  case JsonToken::Boolean: return reader.BoolValue() ? "True" : "False";
  default: return "";
  }
}

std::string_view TokenTypeName(const JsonReader& reader) {
  switch (reader.Token()) {
  case JsonToken::Int: return R::TypeOf<std::int32_t>().FullName();
  case JsonToken::Long:
    return reader.LongIsUnsigned() ? R::TypeOf<std::uint64_t>().FullName()
                                   : R::TypeOf<std::int64_t>().FullName();
  case JsonToken::Float: return R::TypeOf<float>().FullName();
  case JsonToken::Double: return R::TypeOf<double>().FullName();
  case JsonToken::String: return R::TypeOf<std::string>().FullName();
  case JsonToken::Boolean: return R::TypeOf<bool>().FullName();
  default: return "null";
  }
}

// The result is a view into the caller's text. The range from tab to carriage return covers the
// codes 9 to 13.
std::string_view Trim(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

[[noreturn]] void BadNumber(std::string_view text) {
  throw std::invalid_argument(Substitute("The input string '{0}' was not in a correct format.", {text}));
}

[[noreturn]] void NoConversion(const PropertyMetadata& member) {
  throw JsonException(Substitute("The mapper can't convert the member '{0}' of type {1}",
                                 {member.Name, member.Type->FullName()}));
}

// An inherited member must be reached through the address of the base part that declares it, which
// can differ from the address of the whole object.
void* MemberOwner(void* obj, const RecordInfo& record, const PropertyMetadata& member) {
  return member.Owner == record.Type ? obj : record.Type->Upcast(obj, *member.Owner);
}

} // namespace

void PublishOps(const ValueOps& ops) {
  OpsRegistry& registry = Ops();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // emplace keeps an entry that is already there, so publishing a type again changes nothing.
  registry.ops.emplace(ops.Type, &ops);
}

const ValueOps* FindOps(const R::TypeInfo& type) {
  // Must come before the lock: publishing a scalar goes through PublishOps, which takes the same
  // non-recursive mutex.
  PublishScalarOps();
  OpsRegistry& registry = Ops();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto it = registry.ops.find(&type);
  return it == registry.ops.end() ? nullptr : it->second;
}

// Meant to run once per type: it allocates a new description on each call, and JsonMapper::Record
// keeps the first result in a static.
const RecordInfo& BuildRecord(const R::TypeInfo& type) {
  auto* record = new RecordInfo; // lives for the whole run, like the description it mirrors
  record->Type = &type;
  record->Object.IsDictionary = false;
  // When a name occurs twice, the name table keeps the first member added and Ordered keeps both.
  // The order of the two loops below thus decides which one a lookup by name finds.
  const auto add = [&](PropertyMetadata m) {
    record->Object.Properties.emplace(std::string(m.Name), m);
    record->Ordered.push_back(m);
  };
  // Properties before fields; a type's own members before its bases'. Instance fields only: the
  // registry lists no static members, so JSON never reaches process-wide state.
  for (const R::TypeInfo* t = &type; t; t = t->Base()) {
    for (const R::PropertyInfo& p : t->OwnProperties()) {
      if (p.HasTag(JsonIgnoreTag)) continue;
      // The declaring type t is stored along with the member so that MemberOwner can tell whether
      // an upcast is needed.
      add(PropertyMetadata{&p, false, &p.Type(), p.Name(), t, FindOps(p.Type())});
    }
  }
  for (const R::TypeInfo* t = &type; t; t = t->Base()) {
    for (const R::FieldInfo& f : t->OwnFields()) {
      if (!f.IsPublic() || f.HasTag(JsonIgnoreTag)) continue;
      add(PropertyMetadata{&f, true, &f.Type(), f.Name(), t, FindOps(f.Type())});
    }
  }
  return *record;
}

void WriteRecord(const void* obj, const RecordInfo& record, JsonWriter& writer, int depth) {
  // The cast serves MemberOwner, which takes a mutable address.
  void* self = const_cast<void*>(obj);
  writer.WriteObjectStart();
  for (const PropertyMetadata& m : record.Ordered) {
    void* owner = MemberOwner(self, record, m);
    if (m.IsField) {
      // Checked before the name is written, so the failure does not leave a name without a value
      // in the writer.
      if (!m.Ops) NoConversion(m);
      writer.WritePropertyName(m.Name);
      m.Ops->Write(std::get<const R::FieldInfo*>(m.Info)->Address(owner), writer, depth + 1);
      continue;
    }
    const R::PropertyInfo& p = *std::get<const R::PropertyInfo*>(m.Info);
    // Comes before the conversion check: a write-only property of an unknown type is left out
    // instead of failing the whole record.
    if (!p.CanRead()) continue;
    if (!m.Ops) NoConversion(m);
    // A property has no address to write from. Its value is fetched into a temporary of the
    // declared type, and the name is written only once the getter has delivered.
    std::shared_ptr<void> value = m.Type->Create();
    std::string error;
    if (!value || !m.Type->Write(value.get(), p.Get(owner), &error))
      throw JsonException(Substitute("Can't read the property '{0}' of type {1}: {2}",
                                     {m.Name, record.Type->FullName(), error}));
    writer.WritePropertyName(m.Name);
    m.Ops->Write(value.get(), writer, depth + 1);
  }
  writer.WriteObjectEnd();
}

// Members that the text does not mention keep the values of the new instance. A name that appears
// again is read again, so the later value replaces the earlier one.
void ReadRecordMembers(void* obj, const RecordInfo& record, JsonReader& reader) {
  // Text usually holds the members in writing order: the next one is tried before the name table.
  std::size_t next = 0;
  const auto end = record.Object.Properties.end();
  while (reader.Read()) {
    if (reader.Token() == JsonToken::ObjectEnd) return;
    if (reader.Token() != JsonToken::PropertyName) continue;
    const PropertyMetadata* found = nullptr;
    // next moves on only when the guess is right. For members a, b, c and the text a, c, b: a
    // matches and next is 1, c is found by name and next stays 1, then b matches directly.
    if (next < record.Ordered.size() && record.Ordered[next].Name == reader.StringValue()) {
      found = &record.Ordered[next++];
    } else if (auto it = record.Object.Properties.find(reader.StringValue()); it != end) {
      found = &it->second;
    }
    if (!found) {
      if (!reader.SkipNonMembers())
        throw JsonException(Substitute("The type {0} doesn't have the property '{1}'",
                                       {record.Type->FullName(), reader.StringValue()}));
      // Moves from the name to the first token of its value, where SkipCurrent expects to start.
      reader.Read();
      SkipCurrent(reader);
      continue;
    }
    const PropertyMetadata& m = *found;
    void* owner = MemberOwner(obj, record, m);
    if (m.IsField) {
      if (!m.Ops) NoConversion(m);
      // Read advances the reader itself, so the member's name must still be the current token
      // here.
      m.Ops->Read(std::get<const R::FieldInfo*>(m.Info)->Address(owner), reader);
      continue;
    }
    const R::PropertyInfo& p = *std::get<const R::PropertyInfo*>(m.Info);
    if (!m.Ops) {
      // A type without conversions is an error only if the value would have been stored; for a
      // read-only property the value is skipped unchecked.
      if (p.CanWrite()) NoConversion(m);
      reader.Read();
      SkipCurrent(reader);
      continue;
    }
    // A property that cannot be written is still read (and checked), then dropped.
    std::shared_ptr<void> value = m.Type->Create();
    if (!value) NoConversion(m);
    // The whole value is read before the setter runs, so a reading error leaves the property
    // untouched.
    m.Ops->Read(value.get(), reader);
    if (!p.CanWrite()) continue;
    std::string error;
    if (!p.Set(owner, m.Type->Read(value.get()), &error))
      throw JsonException(Substitute("Can't set the property '{0}' of type {1}: {2}",
                                     {m.Name, record.Type->FullName(), error}));
  }
}

// Stops with the value's last token current. A scalar leaves the count at 0 and ends at once; for
// [1,[2]] the count runs 1, 1, 2, 2, 1, 0. Running out of text also ends the loop.
void SkipCurrent(JsonReader& reader) {
  int open = 0;
  do {
    switch (reader.Token()) {
    case JsonToken::ObjectStart:
    case JsonToken::ArrayStart: ++open; break;
    case JsonToken::ObjectEnd:
    case JsonToken::ArrayEnd: --open; break;
    default: break;
    }
  } while (open > 0 && reader.Read());
}

// WriteValue calls this when the depth exceeds max_nesting_depth. The outermost value has depth 0,
// so one at depth 100 is still written and one at 101 is refused.
void DepthError(std::string_view typeName) {
  throw JsonException(
      Substitute("Max allowed object depth reached while trying to export from type {0}", {typeName}));
}

void NullError(const R::TypeInfo& type) {
  throw JsonException(Substitute("Can't assign null to an Instance of type {0}", {type.FullName()}));
}

void NotAnArray(const R::TypeInfo& type) {
  throw JsonException(Substitute("Type {0} can't act as an array", {type.FullName()}));
}

void NotAnObject(const R::TypeInfo& type) {
  throw JsonException(Substitute("Type {0} can't act as an object", {type.FullName()}));
}

void AssignError(const JsonReader& reader, const R::TypeInfo& type) {
  throw JsonException(Substitute("Can't assign value '{0}' (type {1}) to type {2}",
                                 {TokenText(reader), TokenTypeName(reader), type.FullName()}));
}

// Raised for a std::array when an item beyond its size has been read. Too few items are accepted:
// [1,2] read into an array of three integers leaves the third at 0.
void TooManyItems(const R::TypeInfo& type) {
  throw JsonException(Substitute("Type {0} can't hold more items", {type.FullName()}));
}

// ReadMap compares converted keys, not their texts, so "1" and "01" collide in a map with integer
// keys.
void DuplicateKey(std::string_view key) {
  throw std::invalid_argument(
      Substitute("An item with the same key has already been added. Key: {0}", {key}));
}

// An enumerator's name is accepted as a map key but not as a value: without a custom importer, a
// string token for an enum ends here.
void EnumFromNonInteger(const JsonReader& reader, const R::TypeInfo& type) {
  throw std::invalid_argument(
      Substitute("The value '{0}' (type {1}) is no integer value of the enum type {2}",
                 {TokenText(reader), TokenTypeName(reader), type.FullName()}));
}

// Decides only whether the lock is worth taking; RunCustomExporter looks the type up under the
// mutex anyway.
bool HasCustomExporters() { return Custom().anyExporter.load(std::memory_order_acquire); }

bool RunCustomExporter(std::type_index type, const void* value, JsonWriter& writer) {
  ExporterFunc<> exporter;
  {
    CustomTables& custom = Custom();
    std::shared_lock<std::shared_mutex> lock(custom.mutex);
    auto it = custom.exporters.find(type);
    if (it == custom.exporters.end()) return false;
    // The function is copied and then called without the lock. An exporter may therefore convert
    // nested values or register others without blocking on this mutex, and clearing the table
    // cannot destroy it while it runs.
    exporter = it->second;
  }
  exporter(value, writer);
  return true;
}

// WriteValue ignores the result, because every integer type it passes on has an entry.
bool RunBaseExporter(std::type_index type, const void* value, JsonWriter& writer) {
  const ExporterTable& table = BaseExporters();
  auto it = table.find(type);
  if (it == table.end()) return false;
  it->second(value, writer);
  return true;
}

void SetCustomExporter(std::type_index type, ExporterFunc<> exporter) {
  CustomTables& custom = Custom();
  std::unique_lock<std::shared_mutex> lock(custom.mutex);
  custom.exporters[type] = std::move(exporter);
  custom.anyExporter.store(true, std::memory_order_release);
}

// ReadScalar takes a token of the target's own type before it asks Import, so an importer from
// int32_t to int32_t, for example, has no effect there.
void SetCustomImporter(std::type_index json, std::type_index target, ImporterFunc<> importer) {
  CustomTables& custom = Custom();
  std::unique_lock<std::shared_mutex> lock(custom.mutex);
  custom.importers[json][target] = std::move(importer);
}

// Must agree case by case with TokenValue, as importers cast the value to the type named here.
// Tokens without a scalar give void, which no table has a row for.
std::type_index TokenType(const JsonReader& reader) {
  switch (reader.Token()) {
  case JsonToken::Int: return typeid(std::int32_t);
  case JsonToken::Long: return reader.LongIsUnsigned() ? typeid(std::uint64_t) : typeid(std::int64_t);
  case JsonToken::Float: return typeid(float);
  case JsonToken::Double: return typeid(double);
  case JsonToken::String: return typeid(std::string);
  case JsonToken::Boolean: return typeid(bool);
  default: return typeid(void);
  }
}

std::any TokenValue(const JsonReader& reader) {
  switch (reader.Token()) {
  case JsonToken::Int: return reader.IntValue();
  case JsonToken::Long:
    // Two returns rather than one conditional expression, which would turn a signed value into the
    // common unsigned type and make an importer's cast to int64_t fail.
    if (reader.LongIsUnsigned()) return reader.UnsignedLongValue();
    return reader.LongValue();
  case JsonToken::Float: return reader.FloatValue();
  case JsonToken::Double: return reader.DoubleValue();
  // Copied into a std::string because importers cast to that type; a view inside the std::any
  // would not match.
  case JsonToken::String: return std::string(reader.StringValue());
  case JsonToken::Boolean: return reader.BoolValue();
  default: return {};
  }
}

// A custom importer hides the built-in one for the same pair of types. Without one, the Int token
// 300 for a uint8_t finds the built-in row and throws std::overflow_error from Checked.
std::any Import(const JsonReader& reader, std::type_index target) {
  const std::type_index json = TokenType(reader);
  ImporterFunc<> importer;
  {
    CustomTables& custom = Custom();
    std::shared_lock<std::shared_mutex> lock(custom.mutex);
    if (auto row = custom.importers.find(json); row != custom.importers.end()) {
      // Copied for the same reason as in RunCustomExporter: the importer runs after the lock is
      // released.
      if (auto it = row->second.find(target); it != row->second.end()) importer = it->second;
    }
  }
  if (!importer) {
    const ImporterTable& base = BaseImporters();
    auto row = base.find(json);
    if (row == base.end()) return {};
    auto it = row->second.find(target);
    if (it == row->second.end()) return {};
    return it->second(TokenValue(reader));
  }
  return importer(TokenValue(reader));
}

std::string KeyText(std::int64_t key) { return std::to_string(key); }
std::string KeyText(std::uint64_t key) { return std::to_string(key); }

std::int64_t SignedKey(std::string_view text, std::int64_t min, std::int64_t max) {
  std::string_view digits = Trim(text);
  const bool plus = !digits.empty() && digits.front() == '+';
  if (plus) digits.remove_prefix(1);
  // from_chars accepts a minus but no plus, so the plus is removed by hand; this test then keeps
  // "+-5" from passing as -5 and rejects blank text or a lone sign.
  if (digits.empty() || (plus && digits.front() == '-')) BadNumber(text);
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // The format is judged before the range. "12x" is no number, and neither is an overflowing run
  // of digits followed by x, while "300" for an int8_t key is a number out of range.
  if ((ec != std::errc() && ec != std::errc::result_out_of_range) || end != digits.data() + digits.size())
    BadNumber(text);
  if (ec == std::errc::result_out_of_range || value < min || value > max)
    throw std::overflow_error(
        Substitute("Value '{0}' was either too large or too small for the key type.", {text}));
  return value;
}

std::uint64_t UnsignedKey(std::string_view text, std::uint64_t max) {
  std::string_view digits = Trim(text);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (!digits.empty() && digits.front() == '-') {
    // A negative number is out of range; anything else after the sign is no number.
    std::int64_t ignored = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), ignored);
    if ((ec == std::errc() || ec == std::errc::result_out_of_range) && end == digits.data() + digits.size()) {
      // Accepts "-0" as zero. The error code has to be tested as well: after an overflow
      // from_chars leaves ignored at 0, and a huge negative number would otherwise pass as 0.
      if (ec == std::errc() && ignored == 0) return 0;
      throw std::overflow_error(
          Substitute("Value '{0}' was either too large or too small for the key type.", {text}));
    }
    BadNumber(text);
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || (ec != std::errc() && ec != std::errc::result_out_of_range) ||
      end != digits.data() + digits.size())
    BadNumber(text);
  // Covers both limits: text beyond 64 bits, and a value above the key type's maximum, such as
  // "256" for a uint8_t.
  if (ec == std::errc::result_out_of_range || value > max)
    throw std::overflow_error(
        Substitute("Value '{0}' was either too large or too small for the key type.", {text}));
  return value;
}

bool BoolKey(std::string_view text) {
  const std::string_view t = Trim(text);
  // Expects word in lower case and folds only A to Z, independent of the locale. "True", as
  // MapKeyText writes it, is recognized; "1" is not.
  const auto is = [&](std::string_view word) {
    if (t.size() != word.size()) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
      const char c = t[i] >= 'A' && t[i] <= 'Z' ? static_cast<char>(t[i] - 'A' + 'a') : t[i];
      if (c != word[i]) return false;
    }
    return true;
  };
  if (is("true")) return true;
  if (is("false")) return false;
  throw std::invalid_argument(Substitute("String '{0}' was not recognized as a valid Boolean.", {text}));
}

// A value without an enumerator is written as its number, which EnumKey accepts when reading.
std::string EnumKeyText(const R::TypeInfo& type, std::int64_t value) {
  if (const R::EnumEntry* e = type.FindEnumerator(value)) return e->Name;
  return std::to_string(value);
}

std::int64_t EnumKey(const R::TypeInfo& type, std::string_view text) {
  // Names are tried before numbers. A number is not checked against the enumerators, so "7" is
  // accepted even if none has that value.
  if (const R::EnumEntry* e = type.FindEnumerator(Trim(text))) return e->Value;
  try {
    return SignedKey(text, std::numeric_limits<std::int64_t>::min(),
                     std::numeric_limits<std::int64_t>::max());
  } catch (const std::invalid_argument&) {
    // Only the format error is reworded for the enum; a number too large for 64 bits still leaves
    // as std::overflow_error.
    throw std::invalid_argument(
        Substitute("Requested value '{0}' was not found in the enum type {1}.", {text, type.FullName()}));
  }
}

} // namespace MapperDetail

// The pointer overload sends its null here too, so both calls fail alike.
std::string JsonMapper::ToJson(std::nullptr_t, bool) { throw std::invalid_argument("obj"); }

void JsonMapper::UnregisterExporters() {
  MapperDetail::CustomTables& custom = MapperDetail::Custom();
  std::unique_lock<std::shared_mutex> lock(custom.mutex);
  // An exporter already running on another thread finishes on its own copy.
  custom.exporters.clear();
  custom.anyExporter.store(false, std::memory_order_release);
}

void JsonMapper::UnregisterImporters() {
  MapperDetail::CustomTables& custom = MapperDetail::Custom();
  std::unique_lock<std::shared_mutex> lock(custom.mutex);
  // There is no flag to reset here, since Import takes the shared lock and searches the map on
  // every call.
  custom.importers.clear();
}

} // namespace VelPlugin::Data::Json
