#pragma once
// JsonLiteDB: read-only tables held in memory, loaded from one JSON object of the form
//   {"<table>": {"Columes": ["<column>", ...], "Values": [[<cell>, ...], ...]}, ...}
// ("Columes" is the data format's own spelling). Cells are reached by row number and column name,
// or row by row through a TableReader. Rows may be shorter or longer than the column list; the
// rows are the parsed arrays themselves, shared with the caller's tree.
//
// "Empty" results are null handles (nullptr), distinct from a cell that holds JSON null.
// Tables and readers are views: a Table stays valid until the next Load or Reset of its store,
// and a reader must not outlive its table.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "library/json/json_node.h"

namespace VelPlugin::Data::Json {

class JsonLiteDB {
public:
  class TableReader;

  class Table {
  public:
    // Throws JInvalidTypeException for a missing or mistyped "Columes" or "Values", a column
    // name that is no text or a row that is no array, and std::invalid_argument for a column
    // name that occurs twice.
    explicit Table(const JObjectPtr& table);

    int RowsCount() const { return static_cast<int>(values.size()); }
    // The column's number, or -1 (names compare exactly, letter case included).
    int GetColumeOrdinal(std::string_view columeName) const;
    // The cell, or null outside the table or beyond the row's length.
    JTokenPtr GetValue(int row, int colume) const;
    // The row, or null outside the table.
    JArrayPtr GetRow(int row) const;
    // A reader before the first row.
    TableReader GetReader() const;

    std::map<std::string, int, std::less<>> columes;
    std::vector<JArrayPtr> values;
  };

  class TableReader {
  public:
    explicit TableReader(const Table& table) : table(&table) {}

    // Moves to the next row; false once past the last one (and it stays there).
    bool Read();
    // The current row's cell of that column; null for an unknown column, a missing cell, or no
    // current row.
    JTokenPtr operator[](std::string_view columeName) const;
    // The current row as compact JSON; "null" when the reader stands on no row.
    std::string ToString() const;

    const Table* table;
    int index = -1;
  };

  JsonLiteDB() = default;

  // Parses the text and loads it. A text that holds no JSON object throws JsonException; a
  // parse error passes through. Any failure leaves the store empty and not loaded.
  void Load(std::string_view json);
  // Replaces every table with those of json. Failures as for Table; the store is then empty.
  void Load(const JObjectPtr& json);
  void Reset();

  // The table of that name; null before a load has completed or when there is none.
  const Table* operator[](std::string_view name) const;

  std::map<std::string, Table, std::less<>> tables;
  bool inited = false;
};

} // namespace VelPlugin::Data::Json
