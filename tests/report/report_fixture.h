// A small installation for report tests in a temp directory that is the
// current directory while a test runs: EDIT with column sets, a data table
// DANE, the station directory ST/ with PARADRUK, and a headless console
// with its runtime, error handler and report functions.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../console/headless_console.h"
#include "console/error_handler.h"
#include "report/print_settings.h"
#include "report/report_functions.h"
#include "storage/codepage.h"
#include "storage/runtime.h"
#include "support/temp_dir.h"

namespace report_test {

using storage::Value;

// One EDIT record; each field fills the column of the same name in writeEdit, and the numbers
// default to 0.
struct EditRow {
  std::string baza;
  double v1 = 0, vl = 0, vr = 0;
  std::string pole, format, nag1;
};

// One ST/PARADRUK record. The defaults give variant 1, density 4, length 50, port WYN and ESC/P.
// Some field names differ from their columns: underline fills PRAWY_MARG, continuous fills KARTKI,
// language fills TRYB and font fills FONT_PS.
struct VariantRow {
  int number = 1;
  int density = 4, left = 0, underline = 0, top = 0, length = 50, feed = 0;
  std::string reset = "T", continuous = "T";
  int frame = 0;
  std::string codes, port = "WYN", language = "ESC/P", conversion, orientation, font;
};

// A test calls start with a key script before anything else. start changes the process's current
// directory and environment, and TearDown puts both back.
class ReportFixture : public ::testing::Test {
 protected:
  // Keys the console reads (UTF-8 key script).
  void start(const std::string& keys) {
    // The old value is saved together with whether it existed, so TearDown can restore it or unset
    // it rather than leave it empty.
    const char* old = std::getenv("POBRANIE_NOW");
    oldNow_ = old ? old : "";
    hadNow_ = old != nullptr;
    setenv("POBRANIE_NOW", "2024-05-17T09:05", 1);
    oldCwd_ = std::filesystem::current_path();
    // The runtime is given an empty DriveMap and tables are opened by relative names such as
    // ST/PARADRUK, so the temp directory must be current before they are touched.
    std::filesystem::current_path(dir_.path());
    std::filesystem::create_directories(dir_.file("ST"));
    hc_ = std::make_unique<testing_support::HeadlessConsole>(keys);
    rt_ = std::make_unique<storage::Runtime>(storage::DriveMap{});
    rt_->settings.dates.century = false;
    // The error system takes references to both the console and the runtime, so it is created
    // after them and destroyed before them in TearDown.
    es_ = std::make_unique<console::ErrorSystem>(hc_->console, *rt_);
    console::ERRORSYS(*es_);
    report::registerReportFunctions(hc_->console, *rt_);
    auto& v = rt_->variables;
    // _SC names the station directory ST/ made above; the other publics give fixed company and
    // operator strings and an empty APOLAVR array.
    v.setPublic("_SC", Value::character("ST/"));
    v.setPublic("_FIRMA", Value::character("FIRMA SP. Z O.O."));
    v.setPublic("_OPERATOR", Value::character("ABC"));
    v.setPublic("APOLAVR", Value::array(std::make_shared<storage::Array>()));
  }

  // Tables are closed while the runtime still exists, then objects are destroyed in reverse
  // creation order. If start never ran, rt_ is null and oldCwd_ is empty, so both of those steps
  // are skipped.
  void TearDown() override {
    if (rt_) rt_->workspace.closeAll();
    es_.reset();
    rt_.reset();
    hc_.reset();
    if (!oldCwd_.empty()) std::filesystem::current_path(oldCwd_);
    if (hadNow_)
      setenv("POBRANIE_NOW", oldNow_.c_str(), 1);
    else
      unsetenv("POBRANIE_NOW");
  }

  console::Console& c() { return hc_->console; }
  storage::Runtime& rt() { return *rt_; }
  std::string path(const std::string& name) const { return dir_.file(name); }

  // Column widths are fixed (POLE holds 100 characters, NAG1 40). One record is appended per row,
  // and the table is closed at the end so the code under test opens it itself.
  void writeEdit(const std::vector<EditRow>& rows, const std::string& name = "EDIT") {
    rt().workspace.create(name, {{"BAZA", 'C', 10, 0},
                                 {"V1", 'N', 3, 0},
                                 {"VL", 'N', 3, 0},
                                 {"VR", 'N', 3, 0},
                                 {"POLE", 'C', 100, 0},
                                 {"FORMAT", 'C', 60, 0},
                                 {"NAG1", 'C', 40, 0}});
    open(name);
    storage::WorkArea& a = *rt().workspace.current();
    for (const EditRow& r : rows) {
      a.append();
      a.put("BAZA", Value::character(r.baza));
      a.put("V1", Value::number(r.v1));
      a.put("VL", Value::number(r.vl));
      a.put("VR", Value::number(r.vr));
      a.put("POLE", Value::character(r.pole));
      a.put("FORMAT", Value::character(r.format));
      a.put("NAG1", Value::character(r.nag1));
    }
    rt().workspace.close();
  }

  // DANE: NAZWA C 12, KWOTA N 10.2, ILOSC N 5.0, DATA D.
  void writeData(int rows) {
    // Rows are numbered from 1. Row 3 gets Pozycja 3, KWOTA 30.75, ILOSC 3 and day 4 of May 2024,
    // since the day is 1 + i % 28; row 28 wraps back to day 1.
    rt().workspace.create("DANE",
                          {{"NAZWA", 'C', 12, 0}, {"KWOTA", 'N', 10, 2}, {"ILOSC", 'N', 5, 0}, {"DATA", 'D', 8, 0}});
    open("DANE");
    storage::WorkArea& a = *rt().workspace.current();
    for (int i = 1; i <= rows; ++i) {
      a.append();
      a.put("NAZWA", Value::character("Pozycja " + std::to_string(i)));
      a.put("KWOTA", Value::number(i * 10.25, 10, 2));
      a.put("ILOSC", Value::number(i, 5, 0));
      a.put("DATA", Value::date(storage::Date::fromYmd(2024, 5, 1 + i % 28)));
    }
    rt().workspace.close();
  }

  void writeVariants(const std::vector<VariantRow>& rows) {
    // The columns come from printSettingsStructure, so they are the ones the report side defines.
    rt().workspace.create("ST/PARADRUK", report::printSettingsStructure());
    open("ST/PARADRUK");
    storage::WorkArea& a = *rt().workspace.current();
    for (const VariantRow& r : rows) {
      a.append();
      a.put("WARIANT", Value::number(r.number));
      a.put("GESTOSC", Value::number(r.density));
      a.put("LEWY_MARG", Value::number(r.left));
      a.put("PRAWY_MARG", Value::number(r.underline));
      a.put("GORNY_MARG", Value::number(r.top));
      a.put("DLUGOSC", Value::number(r.length));
      a.put("WYSUW_KON", Value::number(r.feed));
      a.put("RESET", Value::character(r.reset));
      a.put("KARTKI", Value::character(r.continuous));
      a.put("RAMKI", Value::number(r.frame));
      a.put("KODY", Value::character(r.codes));
      a.put("PORT", Value::character(r.port));
      a.put("TRYB", Value::character(r.language));
      a.put("KONWERSJA", Value::character(r.conversion));
      a.put("ORIENTACJA", Value::character(r.orientation));
      a.put("FONT_PS", Value::character(r.font));
    }
    rt().workspace.close();
    // The .NTX file is removed after the records are written, so no index file sits beside the new
    // table.
    rt().workspace.erase("ST/PARADRUK.NTX");
  }

  // Opens a table in a free area and leaves it selected.
  void open(const std::string& name) {
    // Selecting area 0 picks a free area. On failure, ASSERT_EQ returns only from this helper, so
    // the calling test keeps running.
    rt().workspace.select(0);
    ASSERT_EQ(rt().workspace.use(name, storage::OpenOptions{false, false}), storage::OpenStatus::Ok) << name;
  }

  std::string stationFile(const std::string& name) const { return testing_support::readFile(dir_.file("ST/" + name)); }
  bool stationHas(const std::string& name) const { return std::filesystem::exists(dir_.file("ST/" + name)); }

  // Empty when the console has drawn no frame yet.
  std::string lastFrame() const {
    const auto frames = hc_->frames();
    return frames.empty() ? std::string() : frames.back();
  }
  std::string allFrames() const { return hc_->framesFile(); }

  // Declared first, so the temp directory is destroyed after the console, runtime and error
  // system.
  testing_support::TempDir dir_;
  std::unique_ptr<testing_support::HeadlessConsole> hc_;
  std::unique_ptr<storage::Runtime> rt_;
  std::unique_ptr<console::ErrorSystem> es_;

 private:
  // Empty until start runs; TearDown only changes back when it holds a path.
  std::filesystem::path oldCwd_;
  std::string oldNow_;
  bool hadNow_ = false;
};

}  // namespace report_test
