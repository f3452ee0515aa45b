#include "library/json/json_lite_db.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

using namespace VelPlugin::Data::Json;

const char* const kT = R"({"T":{"Columes":["a","b"],"Values":[[1,2],[3]]}})";

TEST(JsonLiteDBTest, ReadsTheRaggedTableByNumberAndByReader) {
  JsonLiteDB db;
  db.Load(kT);
  ASSERT_TRUE(db.inited);
  const JsonLiteDB::Table* t = db["T"];
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->RowsCount(), 2);
  EXPECT_EQ(t->GetValue(0, 1)->AsInt(), 2);
  EXPECT_EQ(t->GetValue(1, 1), nullptr);
  for (auto [row, col] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}})
    EXPECT_EQ(t->GetValue(row, col), nullptr);
  EXPECT_EQ(t->GetRow(2), nullptr);
  EXPECT_EQ(t->GetRow(1)->ToString(), "[3]");
  EXPECT_EQ(t->GetColumeOrdinal("b"), 1);
  EXPECT_EQ(t->GetColumeOrdinal("B"), -1);

  JsonLiteDB::TableReader reader = t->GetReader();
  EXPECT_EQ(reader.ToString(), "null");
  ASSERT_TRUE(reader.Read());
  EXPECT_EQ(reader["a"]->AsInt(), 1);
  EXPECT_EQ(reader["b"]->AsInt(), 2);
  EXPECT_EQ(reader["c"], nullptr);
  EXPECT_EQ(reader.ToString(), "[1,2]");
  ASSERT_TRUE(reader.Read());
  EXPECT_EQ(reader["a"]->AsInt(), 3);
  EXPECT_EQ(reader["b"], nullptr);
  EXPECT_FALSE(reader.Read());
  EXPECT_EQ(reader["a"], nullptr);
  // Past the last row the reader stays put.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(reader.Read());
  EXPECT_EQ(reader.index, 2);
  EXPECT_EQ(reader.ToString(), "null");
}

TEST(JsonLiteDBTest, RowsAreTheParsedArraysAndCellsKeepJsonNull) {
  JObjectPtr doc = JObject::Parse(R"({"T":{"Columes":["a"],"Values":[[null]]}})");
  JsonLiteDB db;
  db.Load(doc);
  const JArrayPtr row = doc["T"]["Values"][0]->AsArray();
  EXPECT_EQ(db["T"]->GetRow(0).Get(), row.Get());
  ASSERT_NE(db["T"]->GetValue(0, 0), nullptr);
  EXPECT_TRUE(db["T"]->GetValue(0, 0)->IsNull());
}

TEST(JsonLiteDBTest, LookupsNeedACompletedLoadAndASecondLoadReplacesAll) {
  JsonLiteDB db;
  EXPECT_EQ(db["T"], nullptr);
  db.Load(kT);
  db.Reset();
  EXPECT_EQ(db["T"], nullptr);
  db.Load(kT);
  db.Load(R"({"U":{"Columes":[],"Values":[]}})");
  EXPECT_EQ(db["T"], nullptr);
  ASSERT_NE(db["U"], nullptr);
  EXPECT_EQ(db["U"]->RowsCount(), 0);
}

TEST(JsonLiteDBTest, AFailedLoadLeavesTheStoreEmpty) {
  struct Case {
    const char* json;
    const char* message; // nullptr: a std::invalid_argument
  };
  const Case cases[] = {
      {R"({"T":{"Values":[]}})", "Try to do AsArray() on None token! (name=\"Columes\")"},
      {R"({"T":{"Columes":["a"]}})", "Try to do AsArray() on None token! (name=\"Values\")"},
      {R"({"T":[]})", "Try to do AsObject() on Array token! (name=\"T\")"},
      {R"({"T":{"Columes":"a","Values":[]}})", "Try to do AsArray() on String token! (name=\"Columes\")"},
      {R"({"T":{"Columes":[1],"Values":[]}})", "Try to do AsString() on Number token! (name=\"\")"},
      {R"({"T":{"Columes":["a"],"Values":[1]}})", "Try to do AsArray() on Number token! (name=\"\")"},
      {R"({"T":{"Columes":["a","a"],"Values":[]}})", nullptr},
      {"[1]", "The text holds no JSON object"},
      {"", "The text holds no JSON object"},
      {R"({"T":)", "Input doesn't evaluate to proper JSON text"},
  };
  for (const Case& c : cases) {
    JsonLiteDB db;
    db.Load(R"({"Good":{"Columes":["a"],"Values":[[1]]},"A":{"Columes":[],"Values":[]}})");
    try {
      // A good table comes first, so the failure happens with part of the load built.
      const std::string text =
          c.json[0] == '{' ? std::string(R"({"Z":{"Columes":[],"Values":[]},)") + (c.json + 1) : c.json;
      db.Load(text);
      ADD_FAILURE() << "no error for " << c.json;
    } catch (const JsonException& e) {
      ASSERT_NE(c.message, nullptr) << c.json << ": " << e.what();
      EXPECT_EQ(std::string(e.what()), c.message) << c.json;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(c.message, nullptr) << c.json << ": " << e.what();
    }
    EXPECT_FALSE(db.inited) << c.json;
    EXPECT_TRUE(db.tables.empty()) << c.json;
    EXPECT_EQ(db["Good"], nullptr) << c.json;
  }
}

} // namespace
