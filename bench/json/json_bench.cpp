// Parse-to-document and compact printing of the shared JSON samples, for the system's library and,
// in the same run, RapidJSON (DOM), nlohmann::json and Boost.JSON; parsing also for simdjson (DOM),
// the fastest parser there is to compare with. Throughput is the sample's size over the time per
// pass, for every library alike.
//
// Samples: $PARKLINE_JSON_DATA, else PARKLINE_SOURCE_DIR/../shared/data/json.

#include "library/json/json.h"

#include <benchmark/benchmark.h>
#include <boost/json.hpp>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace J = VelPlugin::Data::Json;

const char* const kFiles[] = {"canada", "citm_catalog", "twitter"};

std::filesystem::path DataDir() {
  if (const char* env = std::getenv("PARKLINE_JSON_DATA")) return env;
  return std::filesystem::path(PARKLINE_SOURCE_DIR) / ".." / "shared" / "data" / "json";
}

const std::string& Sample(const std::string& name) {
  static std::map<std::string, std::string> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  std::ifstream in(DataDir() / (name + ".json"), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return cache[name] = ss.str();
}

bool Load(benchmark::State& state, const std::string& name, const std::string*& text) {
  text = &Sample(name);
  if (text->empty()) {
    state.SkipWithError(("missing sample " + (DataDir() / (name + ".json")).string()).c_str());
    return false;
  }
  return true;
}

void Finish(benchmark::State& state, const std::string& text) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}

// Parse: build the whole document and free it again, as a caller that parses a reply does.

void ParseParkline(benchmark::State& state, std::string name) {
  const std::string* text;
  if (!Load(state, name, text)) return;
  for (auto _ : state) {
    J::JTokenPtr doc = J::JToken::Parse(*text);
    benchmark::DoNotOptimize(doc.Get());
  }
  Finish(state, *text);
}

void ParseRapid(benchmark::State& state, std::string name) {
  const std::string* text;
  if (!Load(state, name, text)) return;
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(text->c_str(), text->size());
    benchmark::DoNotOptimize(doc.IsObject());
  }
  Finish(state, *text);
}

void ParseNlohmann(benchmark::State& state, std::string name) {
  const std::string* text;
  if (!Load(state, name, text)) return;
  for (auto _ : state) {
    nlohmann::json doc = nlohmann::json::parse(*text);
    benchmark::DoNotOptimize(doc.is_object());
  }
  Finish(state, *text);
}

void ParseBoost(benchmark::State& state, std::string name) {
  const std::string* text;
  if (!Load(state, name, text)) return;
  for (auto _ : state) {
    boost::json::value doc = boost::json::parse(*text);
    benchmark::DoNotOptimize(doc.is_object());
  }
  Finish(state, *text);
}

// simdjson as it is meant to be used: one parser whose buffers serve every parse, and the text
// copied once into the padded buffer that it reads in whole blocks.
void ParseSimdjson(benchmark::State& state, std::string name) {
  const std::string* text;
  if (!Load(state, name, text)) return;
  simdjson::padded_string padded(*text);
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element doc;
    const simdjson::error_code error = parser.parse(padded).get(doc);
    if (error) {
      state.SkipWithError(simdjson::error_message(error));
      return;
    }
    benchmark::DoNotOptimize(doc.is_object());
  }
  Finish(state, *text);
}

// Print: compact text of a document parsed once beforehand.

void PrintParkline(benchmark::State& state, std::string name) {
  const std::string* text;
  if (!Load(state, name, text)) return;
  J::JTokenPtr doc = J::JToken::Parse(*text);
  for (auto _ : state) {
    std::string out = doc->ToString();
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state, *text);
}

void PrintRapid(benchmark::State& state, std::string name) {
  const std::string* text;
  if (!Load(state, name, text)) return;
  rapidjson::Document doc;
  doc.Parse(text->c_str(), text->size());
  for (auto _ : state) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
  Finish(state, *text);
}

void PrintNlohmann(benchmark::State& state, std::string name) {
  const std::string* text;
  if (!Load(state, name, text)) return;
  nlohmann::json doc = nlohmann::json::parse(*text);
  for (auto _ : state) {
    std::string out = doc.dump();
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state, *text);
}

void PrintBoost(benchmark::State& state, std::string name) {
  const std::string* text;
  if (!Load(state, name, text)) return;
  boost::json::value doc = boost::json::parse(*text);
  for (auto _ : state) {
    std::string out = boost::json::serialize(doc);
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state, *text);
}

void Register() {
  using Fn = void (*)(benchmark::State&, std::string);
  const std::pair<const char*, Fn> kRuns[] = {
      {"Parse/Parkline", ParseParkline}, {"Parse/RapidJSON", ParseRapid},   {"Parse/nlohmann", ParseNlohmann},
      {"Parse/BoostJSON", ParseBoost},   {"Parse/simdjson", ParseSimdjson}, {"Print/Parkline", PrintParkline},
      {"Print/RapidJSON", PrintRapid},   {"Print/nlohmann", PrintNlohmann}, {"Print/BoostJSON", PrintBoost},
  };
  for (const char* file : kFiles)
    for (const auto& [label, fn] : kRuns)
      benchmark::RegisterBenchmark((std::string(label) + "/" + file).c_str(), fn, std::string(file))
          ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
