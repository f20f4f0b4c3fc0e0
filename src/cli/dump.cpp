// tarvik-ds dump and rewrite: a data set as readable text or JSON, and a read-then-write check.

#include <bit>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "cli/commands.h"
#include "cli/text_format.h"
#include "dataset/reader.h"
#include "dataset/writer.h"
#include "platform/platform.h"

namespace tarvik::cli {

namespace {

// Two upper-case digits a byte with a space between, so 0x0A 0xFF gives "0A FF". The four chars of
// buf are just enough for the space, the digits and the closing zero.
std::string HexBytes(const std::uint8_t* p, std::size_t n) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", p[i]);
    out += buf;
  }
  return out;
}

// Prints what the data set holds, with tables, rows and values numbered from 1. It knows nothing
// of an early stop or of trailing bytes; RunDump reports those after it.
void PrintText(const DataSet& ds, const std::string& name, std::ostream& out) {
  out << name << ": " << ds.DSTableCount << " tables\n";
  out << "header: " << HexBytes(ds.DSHeader.data(), ds.DSHeader.size()) << "\n";
  for (std::int32_t t = 1; t <= ds.DSTableCount; ++t) {
    const TDSTable& table = ds.DSTables[t];
    // The cast makes the byte print as a number; streamed as it is, a byte type would come out as
    // a character.
    out << "table " << t << "  id " << table.Id << "  rows " << table.RowCount << "  VAiC "
        << int(table.VAiCByte) << "  label " << Quoted(table.Label) << "\n";
    for (int c = 1; c <= table.CondCount; ++c) out << "  cond " << c << " " << Quoted(table.Conds[c]) << "\n";
    // RowCount may be known while no rows were stored. Without this check the loop below would
    // index an empty array.
    if (ds.DSRows[t].Length() == 0) continue;  // a table after an early stop
    for (std::int32_t r = 1; r <= table.RowCount; ++r) {
      const TDSRow& row = ds.DSRows[t][r];
      out << "  row " << r << "  id " << row.Id << "  values " << row.ValueCount << "  label " << Quoted(row.Label())
          << "  VAiU " << int(row.VAiUByte) << "  VASM " << Quoted(row.VASMText()) << "  VAST "
          << Quoted(row.VASTText()) << "  VAIC " << Quoted(row.VAICText()) << "  VASC " << Quoted(row.VASCText())
          << "\n";
      for (std::int32_t v = 1; v <= row.ValueCount; ++v) {
        const TDSValue& value = ds.DSValues[t][r][v];
        out << "    " << v << "  ";
        switch (value.Kind()) {
          case vkInteger: out << "int    " << value.IntValue(); break;
          // The bits follow the decimal text because they are exact: they keep 0 and -0 apart, and
          // one NaN from another.
          case vkFloat: out << "float  " << FloatText(value.FloatValue()) << " (" << FloatBits(value.FloatValue()) << ")"; break;
          case vkString: out << "text   " << Quoted(value.StrValue()); break;
          case vkOpaque: out << "opaque"; break;
          default: out << "none"; break;
        }
        out << "\n";
      }
    }
  }
}

// The JSON is put together by hand: a comma goes before every element but the first, so an empty
// list closes as "[]". Text goes through JsonString for its escapes, while the header is plain hex
// and needs none.
void PrintJson(const DataSet& ds, const EarlyStop& stop, std::ostream& out) {
  // the header, the tables, and how the reading ended: an early stop or bytes after the last table
  out << "{\"header\":\"" << HexBytes(ds.DSHeader.data(), ds.DSHeader.size()) << "\",\"tables\":[";
  for (std::int32_t t = 1; t <= ds.DSTableCount; ++t) {
    const TDSTable& table = ds.DSTables[t];
    out << (t > 1 ? ",\n" : "\n") << "{\"table\":" << t << ",\"id\":" << table.Id << ",\"rowCount\":" << table.RowCount
        << ",\"vaic\":" << int(table.VAiCByte) << ",\"label\":" << JsonString(table.Label) << ",\"conds\":[";
    for (int c = 1; c <= table.CondCount; ++c) out << (c > 1 ? "," : "") << JsonString(table.Conds[c]);
    out << "],\"rows\":[";
    // The same check as in PrintText, but in the loop condition, so that the closing brackets are
    // still written. Such a table shows its rowCount next to an empty "rows".
    for (std::int32_t r = 1; ds.DSRows[t].Length() > 0 && r <= table.RowCount; ++r) {
      const TDSRow& row = ds.DSRows[t][r];
      out << (r > 1 ? ",\n" : "\n") << " {\"row\":" << r << ",\"id\":" << row.Id << ",\"valueCount\":" << row.ValueCount
          << ",\"label\":" << JsonString(row.Label()) << ",\"vaiu\":" << int(row.VAiUByte)
          << ",\"vasm\":" << JsonString(row.VASMText()) << ",\"vast\":" << JsonString(row.VASTText())
          << ",\"vaic\":" << JsonString(row.VAICText()) << ",\"vasc\":" << JsonString(row.VASCText()) << ",\"values\":[";
      for (std::int32_t v = 1; v <= row.ValueCount; ++v) {
        const TDSValue& value = ds.DSValues[t][r][v];
        out << (v > 1 ? "," : "");
        switch (value.Kind()) {
          case vkInteger: out << "{\"kind\":\"int\",\"value\":" << value.IntValue() << "}"; break;
          case vkFloat:
            // JSON has no NaN or infinity, so those become null and only "bits" keeps them:
            // 0x7FC00001 gives "value":null,"bits":"0x7FC00001".
            out << "{\"kind\":\"float\",\"value\":"
                << (std::isfinite(value.FloatValue()) ? FloatText(value.FloatValue()) : "null") << ",\"bits\":\""
                << FloatBits(value.FloatValue()) << "\"}";
            break;
          case vkString: out << "{\"kind\":\"text\",\"value\":" << JsonString(value.StrValue()) << "}"; break;
          case vkOpaque: out << "{\"kind\":\"opaque\"}"; break;
          default: out << "{\"kind\":\"none\"}"; break;
        }
      }
      out << "]}";
    }
    out << "]}";
  }
  out << "],\"earlyStop\":";
  // "earlyStop" and "trailing" are written in either case, as null when there is nothing to tell,
  // so a reader of the JSON can count on both keys.
  if (stop.stopped) {
    out << "{\"offset\":" << stop.offset << ",\"table\":" << stop.table << ",\"row\":" << stop.row
        << ",\"value\":" << stop.value << ",\"tag\":" << int(stop.tag) << "}";
  } else {
    out << "null";
  }
  out << ",\"trailing\":";
  if (stop.trailingBytes > 0) {
    out << "{\"offset\":" << stop.trailingOffset << ",\"bytes\":" << stop.trailingBytes << "}";
  } else {
    out << "null";
  }
  out << "}\n";
}

// The caller passes its own command name, so that dump and rewrite can share the text.
std::string EarlyStopWarning(const char* command, const std::string& file, const EarlyStop& stop) {
  return std::string("tarvik-ds ") + command + ": warning: \"" + file + "\" stopped early: " + stop.Describe() +
         "; what follows that point was not read\n";
}

// Bytes after the last table are no part of any table: the tool does not keep them.
std::string TrailingWarning(const char* command, const std::string& file, const EarlyStop& stop) {
  return std::string("tarvik-ds ") + command + ": warning: \"" + file + "\" has " + stop.DescribeTrailing() +
         "; no table holds them, and the tool does not keep them\n";
}

constexpr const char* kDumpUsage = "usage: tarvik-ds dump [--json] FILE | tarvik-ds dump --car FILE\n";

}  // namespace

// Returns 0 when the whole file was read, 1 when it was printed but something in it was left out,
// and 2 for a wrong command line. Nothing is caught here: an exception from OpenDS goes on to the
// caller, before any output was printed.
int RunDump(const Args& args, std::ostream& out, std::ostream& err) {
  bool json = false;
  bool car = false;
  std::string file;
  for (const std::string& a : args) {
    if (a == "--json") {
      json = true;
    } else if (a == "--car") {
      car = true;
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" does not get here; it is taken as a file name.
      err << "tarvik-ds dump: unknown option \"" << a << "\"\n" << kDumpUsage;
      return 2;
    } else if (file.empty()) {
      // An empty argument leaves file empty, so a later argument can still fill it, and with none
      // the check below says that no FILE was given.
      file = a;
    } else {
      err << "tarvik-ds dump: one file at a time, not \"" << file << "\" and \"" << a << "\"\n" << kDumpUsage;
      return 2;
    }
  }
  if (file.empty()) {
    err << "tarvik-ds dump: no FILE given\n" << kDumpUsage;
    return 2;
  }
  // Checked after the loop, so that the order of the two options does not matter.
  if (car && json) {
    err << "tarvik-ds dump: --car prints text only; it does not go with --json\n" << kDumpUsage;
    return 2;
  }
  // A car file goes to its own reader and never reaches OpenDS below.
  if (car) return RunDumpCar(file, out, err);

  std::unique_ptr<FileSystem> files = Platform::Default().NewFiles();  // starts in our working folder
  FileSystem& fs = *files;
  DataSet ds;
  // An unknown value tag does not throw: it comes back in stop, and ds keeps what was read up to
  // there, which is still printed.
  EarlyStop stop = OpenDS(fs, ds, file, Readable::kFileOrStream);
  if (json) {
    PrintJson(ds, stop, out);
  } else {
    PrintText(ds, file, out);
    // PrintJson has already put this into its "trailing" key; the text form gets it as a last
    // line.
    if (stop.trailingBytes > 0) {
      out << "after the last table: " << stop.trailingBytes << " bytes at offset " << stop.trailingOffset << "\n";
    }
  }
  // Flushed before the warning is written, so that on a shared terminal the warning comes after
  // the dump. Warnings go to err, which keeps the JSON on out whole.
  out.flush();
  if (stop.stopped) {
    err << EarlyStopWarning("dump", file, stop);
    return 1;
  }
  if (stop.trailingBytes > 0) {
    err << TrailingWarning("dump", file, stop);
    return 1;
  }
  return 0;
}

// Reads IN and writes it back in the writer's own form, so OUT need not match IN byte for byte.
// Both refusals come before WriteDS, so an OUT that already exists is left as it was.
int RunRewrite(const Args& args, std::ostream& out, std::ostream& err) {
  // There are no options here: an argument that starts with "-" counts as a file name.
  if (args.size() != 2) {
    err << "tarvik-ds rewrite: it takes two files, IN and OUT, not " << args.size() << "\n"
        << "usage: tarvik-ds rewrite IN OUT\n";
    return 2;
  }
  std::unique_ptr<FileSystem> files = Platform::Default().NewFiles();  // starts in our working folder
  FileSystem& fs = *files;
  DataSet ds;
  EarlyStop stop = OpenDS(fs, ds, args[0], Readable::kFileOrStream);
  if (stop.stopped) {
    err << EarlyStopWarning("rewrite", args[0], stop)
        << "tarvik-ds rewrite: nothing written: writing it back would lose the rest of the file\n";
    return 1;
  }
  if (stop.trailingBytes > 0) {
    err << TrailingWarning("rewrite", args[0], stop)
        << "tarvik-ds rewrite: nothing written: writing it back would lose them\n";
    return 1;
  }
  WriteDS(fs, ds, args[1]);
  // Reached only if WriteDS did not throw, so the message is never printed for a failed write.
  out << "wrote \"" << args[1] << "\" (" << ds.DSTableCount << " tables)\n";
  return 0;
}

}  // namespace tarvik::cli
