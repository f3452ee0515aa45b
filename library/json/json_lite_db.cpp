#include "library/json/json_lite_db.h"

#include <stdexcept>

namespace VelPlugin::Data::Json {

JsonLiteDB::Table::Table(const JObjectPtr& table) {
  const JArrayPtr names = table["Columes"]->AsArray();
  int ordinal = 0;
  for (const JTokenPtr& name : *names) {
    JText text = name->AsString();
    std::string key = text ? std::move(*text) : std::string();
    if (!columes.emplace(key, ordinal).second)
      throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
    ++ordinal;
  }
  const JArrayPtr rows = table["Values"]->AsArray();
  values.reserve(static_cast<std::size_t>(rows->Count()));
  for (const JTokenPtr& row : *rows) values.push_back(row->AsArray());
}

int JsonLiteDB::Table::GetColumeOrdinal(std::string_view columeName) const {
  auto it = columes.find(columeName);
  return it == columes.end() ? -1 : it->second;
}

JTokenPtr JsonLiteDB::Table::GetValue(int row, int colume) const {
  const JArrayPtr r = GetRow(row);
  if (!r || colume < 0 || colume >= r->Count()) return nullptr;
  return (*r)[colume];
}

JArrayPtr JsonLiteDB::Table::GetRow(int row) const {
  if (row < 0 || row >= RowsCount()) return nullptr;
  return values[static_cast<std::size_t>(row)];
}

JsonLiteDB::TableReader JsonLiteDB::Table::GetReader() const { return TableReader(*this); }

bool JsonLiteDB::TableReader::Read() {
  // Stops one past the last row, so calling on and on never overflows the index.
  if (index < table->RowsCount()) ++index;
  return index < table->RowsCount();
}

JTokenPtr JsonLiteDB::TableReader::operator[](std::string_view columeName) const {
  return table->GetValue(index, table->GetColumeOrdinal(columeName));
}

std::string JsonLiteDB::TableReader::ToString() const {
  const JArrayPtr row = table->GetRow(index);
  return row ? row->ToString() : "null";
}

void JsonLiteDB::Load(std::string_view json) {
  JObjectPtr parsed;
  try {
    parsed = JObject::Parse(json);
  } catch (...) {
    Reset();
    throw;
  }
  if (!parsed) {
    Reset();
    throw JsonException("The text holds no JSON object");
  }
  Load(parsed);
}

void JsonLiteDB::Load(const JObjectPtr& json) {
  Reset();
  if (!json) throw JsonException("The text holds no JSON object");
  try {
    for (const JMember& member : *json)
      tables.insert_or_assign(std::string(member.Key), Table(member.Value->AsObject()));
  } catch (...) {
    // Nothing of a failed load stays behind.
    Reset();
    throw;
  }
  inited = true;
}

void JsonLiteDB::Reset() {
  tables.clear();
  inited = false;
}

const JsonLiteDB::Table* JsonLiteDB::operator[](std::string_view name) const {
  if (!inited) return nullptr;
  auto it = tables.find(name);
  return it == tables.end() ? nullptr : &it->second;
}

} // namespace VelPlugin::Data::Json
