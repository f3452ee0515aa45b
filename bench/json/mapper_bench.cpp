// The object mapper against nlohmann::json's type conversion (to_json/from_json through its
// document), on the same 10,000 records, written to text and read back from it.

#include "library/json/mapper/json_mapper.h"
#include "platform/reflection/reflect.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace MapperBench {

// The member names are listed here for reflection and again in the nlohmann macro below; a field
// added to only one list would leave the two libraries doing unequal work.
struct Part {
  int id = 0;
  float weight = 0;
  std::string label;
  BOOST_DESCRIBE_CLASS(Part, (), (id, weight, label), (), ())
};
PARKLINE_REFLECT_DECLARE(Part);

struct Record {
  int id = 0;
  int level = 0;
  std::int64_t stamp = 0;
  float x = 0;
  float y = 0;
  float speed = 0;
  std::string name;
  bool active = false;
  std::vector<Part> parts;
  BOOST_DESCRIBE_CLASS(Record, (), (id, level, stamp, x, y, speed, name, active, parts), (), ())
};
PARKLINE_REFLECT_DECLARE(Record);

// Generates to_json and from_json, found by argument-dependent lookup, so it has to stay in the
// structs' own namespace. The generated from_json throws when a listed key is absent.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Part, id, weight, label)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Record, id, level, stamp, x, y, speed, name, active, parts)

PARKLINE_REGISTER_STRUCT(Part, "Part") {}
PARKLINE_REGISTER_STRUCT(Record, "Record") {}

} // namespace MapperBench

namespace {

namespace J = VelPlugin::Data::Json;
using MapperBench::Record;

// Built once, on the first call. Registration runs ahead of the data, and the benchmarks call this
// before they use the mapper, so the types are registered by then.
const std::vector<Record>& Records() {
  static const std::vector<Record> records = [] {
    Engine::Reflection::RegisterAll<MapperBench::Part, Record>();
    std::vector<Record> out(10000);
    for (int i = 0; i < 10000; ++i) {
      Record& r = out[static_cast<std::size_t>(i)];
      r.id = i;
      r.level = i % 120;
      // Too large for 32 bits, so the 64-bit integer path is exercised.
      r.stamp = 1700000000000 + i;
      r.x = static_cast<float>(i) * 0.25f;
      // Thirds have no exact binary form, unlike the quarters in x: record 1 holds 0.25 and about
      // -0.3333333. Record 0 gets negative zero here.
      r.y = -static_cast<float>(i) / 3.0f;
      r.speed = 1.5f + static_cast<float>(i % 7);
      r.name = "car_" + std::to_string(i);
      r.active = i % 2 == 0;
      for (int p = 0; p < 3; ++p)
        r.parts.push_back({p, 0.5f * static_cast<float>(p + 1), "part" + std::to_string(p)});
    }
    return out;
  }();
  return records;
}

// bytes is the text size of one pass. The 10000 must match the number of records built above.
void Finish(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 10000);
}

void MapperWriteParkline(benchmark::State& state) {
  const auto& records = Records();
  std::size_t size = 0;
  for (auto _ : state) {
    std::string text = J::JsonMapper::ToJson(records);
    size = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  Finish(state, size);
}

void MapperWriteNlohmann(benchmark::State& state) {
  const auto& records = Records();
  std::size_t size = 0;
  for (auto _ : state) {
    // Both steps are timed: building the document, then printing it. Floats are stored there as
    // double, so record 1's y prints as -0.3333333432674408; throughput uses this text's own
    // length, which makes items per second the fairer comparison with the mapper.
    std::string text = nlohmann::json(records).dump();
    size = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  Finish(state, size);
}

void MapperReadParkline(benchmark::State& state) {
  const std::string text = J::JsonMapper::ToJson(Records());
  for (auto _ : state) {
    auto records = J::JsonMapper::ToObject<std::vector<Record>>(text);
    benchmark::DoNotOptimize(records.data());
  }
  Finish(state, text.size());
}

void MapperReadNlohmann(benchmark::State& state) {
  // Takes the mapper's text, not nlohmann's, so both readers parse identical bytes; the keys it
  // writes must therefore match the macro's names.
  const std::string text = J::JsonMapper::ToJson(Records());
  for (auto _ : state) {
    auto records = nlohmann::json::parse(text).get<std::vector<Record>>();
    benchmark::DoNotOptimize(records.data());
  }
  Finish(state, text.size());
}

// The shared prefixes let a filter such as Mapper/Read pick out one direction for both libraries.
BENCHMARK(MapperWriteParkline)->Name("Mapper/Write/Parkline")->Unit(benchmark::kMillisecond);
BENCHMARK(MapperWriteNlohmann)->Name("Mapper/Write/nlohmann")->Unit(benchmark::kMillisecond);
BENCHMARK(MapperReadParkline)->Name("Mapper/Read/Parkline")->Unit(benchmark::kMillisecond);
BENCHMARK(MapperReadNlohmann)->Name("Mapper/Read/nlohmann")->Unit(benchmark::kMillisecond);

} // namespace
