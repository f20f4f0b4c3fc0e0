// Reading and writing a front-end data set of about 64 MB, beside a plain read and a plain
// write of the same bytes in the same run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dataset/reader.h"
#include "dataset/writer.h"
#include "platform/disk_file_system.h"
#include "registration/built_in_part.h"
#include "startup/model_blocks.h"

namespace {

using namespace tarvik;

// Tables of rows shaped like a front end: labels and row texts, "Cond" blocks, and a mix of
// integers, floats, short texts and opaque values.
DataSet SyntheticFrontEnd(std::size_t targetBytes) {
  DataSet ds;
  const int tables = 40;
  ds.DSTableCount = tables;
  ds.DSHeader[8] = tables;
  ds.DSTables.SetLength(tables + 1);
  ds.DSRows.SetLength(tables + 1);
  ds.DSValues.SetLength(tables + 1);
  // about 120 bytes of row block and 60 values of about 7 bytes per row
  const int rowsPerTable = static_cast<int>(targetBytes / tables / (120 + 60 * 7));
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int t = 1; t <= tables; ++t) {
    TDSTable& table = ds.DSTables[t];
    table.RowCount = rowsPerTable;
    table.Id = t;
    table.Label = "Table " + std::to_string(t);
    table.CondCount = 2;
    table.Conds.SetLength(3);
    table.Conds[1] = "Mode == Race";
    table.Conds[2] = "";
    ds.DSRows[t].SetLength(rowsPerTable + 1);
    ds.DSValues[t].SetLength(rowsPerTable + 1);
    for (int r = 1; r <= rowsPerTable; ++r) {
      TDSRow& row = ds.DSRows[t][r];
      row.ValueCount = 60;
      row.Id = r & 0xFFFF;
      row.SetTexts({"Row label " + std::to_string(r), "sm", "Static text", "", ""}, *ds.Arena);
      ValueList& values = ds.DSValues[t][r];
      values.SetLength(61);
      for (int v = 1; v <= 60; ++v) {
        TDSValue& value = values[v];
        switch (v % 6) {
          case 0: value = TDSValue::Text("Car name " + std::to_string(next() % 1000), *ds.Arena); break;
          case 1: value = TDSValue::Opaque(); break;
          case 2:
          case 3: value = TDSValue::Float(static_cast<float>(next() % 100000) / 7.0f); break;
          default: value = TDSValue::Integer(static_cast<std::int32_t>(next())); break;
        }
      }
    }
  }
  return ds;
}

struct Fixture {
  std::string dir;
  std::string file;
  std::vector<std::uint8_t> bytes;
  Fixture() {
    char tmpl[] = "/tmp/tarvik-bench-XXXXXX";
    dir = ::mkdtemp(tmpl);
    file = dir + "/FrontEnd.ds";
    bytes = SerializeDS(SyntheticFrontEnd(64u << 20));
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
  }
  ~Fixture() {
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir.c_str());
  }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(Data().bytes.size()));
}

// Baseline: open, one read of the whole file into a fresh buffer, close.
void BM_PlainRead(benchmark::State& state) {
  for (auto _ : state) {
    int fd = ::open(Data().file.c_str(), O_RDONLY);
    std::vector<std::uint8_t> buf(Data().bytes.size());
    std::size_t got = 0;
    while (got < buf.size()) {
      ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(buf.data());
  }
  SetBytes(state);
}

// Times load, which fills a fresh model. The program loads its model once and keeps it:
// freeing it is not part of a load.
template <typename Load>
void TimeLoads(benchmark::State& state, Load load) {
  for (auto _ : state) {
    auto ds = std::make_unique<DataSet>();
    EarlyStop stop = load(*ds);
    if (stop.stopped) state.SkipWithError("early stop");
    benchmark::DoNotOptimize(ds->DSTableCount);
    state.PauseTiming();
    ds.reset();
    state.ResumeTiming();
  }
  SetBytes(state);
}

void BM_OpenDS(benchmark::State& state) {
  DiskFileSystem fs;
  TimeLoads(state, [&](DataSet& ds) { return OpenDS(fs, ds, Data().file); });
}

// The parse alone, from bytes already in memory: what OpenDS adds to the read.
void BM_ParseDS(benchmark::State& state) {
  TimeLoads(state, [](DataSet& ds) { return ParseDS(Data().bytes, ds, Data().file); });
}

// What each start-up adds for its back-up: the back-up (here the same bytes) read into a
// model of its own, and its game's own part compared with the front end's, which was loaded
// once before, as the start-up has it. Against BM_OpenDS, the front end's own load.
void BM_BackUpCheck(benchmark::State& state) {
  DiskFileSystem fs;
  DataSet frontEnd;
  OpenDS(fs, frontEnd, Data().file);
  TimeLoads(state, [&](DataSet& backUp) {
    EarlyStop stop = OpenDS(fs, backUp, Data().file);
    if (FirstBuiltInDifference(backUp, frontEnd)) state.SkipWithError("the same file differs");
    return stop;
  });
}

void PlainWrite(benchmark::State& state, bool sync) {
  std::string out = Data().dir + "/plain.ds";
  for (auto _ : state) {
    int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::uint8_t* p = Data().bytes.data();
    std::size_t left = Data().bytes.size();
    while (left > 0) {
      ssize_t n = ::write(fd, p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    if (sync) ::fsync(fd);
    ::close(fd);
  }
  SetBytes(state);
}

// Baselines: the same bytes written to a file, without and with a flush to disk.
void BM_PlainWrite(benchmark::State& state) { PlainWrite(state, false); }
void BM_PlainWriteFlushed(benchmark::State& state) { PlainWrite(state, true); }

// The model turned into bytes, handed on a chunk at a time and dropped: the writer's own work.
void BM_SerializeDS(benchmark::State& state) {
  DataSet ds;
  DiskFileSystem fs;
  OpenDS(fs, ds, Data().file);
  std::size_t total = 0;
  for (auto _ : state) {
    SerializeDS(ds, [&](const std::uint8_t*, std::size_t size) { total += size; });
  }
  benchmark::DoNotOptimize(total);
  SetBytes(state);
}

// The whole save: bytes built in memory, written to a new file, flushed, renamed over the old.
void BM_WriteDS(benchmark::State& state) {
  DataSet ds;
  DiskFileSystem fs;
  OpenDS(fs, ds, Data().file);
  std::string out = Data().dir + "/written.ds";
  for (auto _ : state) WriteDS(fs, ds, out);
  SetBytes(state);
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenDS)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ParseDS)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BackUpCheck)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainWriteFlushed)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SerializeDS)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteDS)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  tarvik::UseLargeBlocksForModels();  // as the programs do
  benchmark::Initialize(&argc, argv);
  Data();  // make the file before any timing starts
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
