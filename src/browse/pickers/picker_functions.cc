/*
 * Registers the pickers and their helper routines in the runtime's function table, turning
 * positional arguments into PickerCall or RecordPickerCall values. The small readers take an
 * argument only when it was given and otherwise return the default written at each position. Every
 * handler captures the BrowseContext by reference, so the context must outlive the function table.
 * SLGET and SLRGET share one PickerKeys object, so between them there is one remembered pair of
 * original F8 and Ctrl-T bindings.
 */
#include "browse/pickers/picker_functions.h"

#include <memory>

#include "browse/pickers/pickers.h"
#include "browse/pickers/stored_values.h"
#include "browse/stored_arguments.h"
#include "storage/expr/builtin_args.h"

namespace browse {

using storage::Args;
using storage::Value;
namespace ex = storage::expr;

namespace {

// A position that was not given yields the fallback, which is an empty text by default.
std::string textOr(Args a, std::size_t i, const char* fn, std::string fallback = {}) {
  return ex::given(a, i) ? ex::textArg(a, i, fn) : fallback;
}

// nullopt marks an omitted position, so the caller can tell it apart from any number given.
std::optional<int> intOpt(Args a, std::size_t i, const char* fn) {
  if (!ex::given(a, i)) return std::nullopt;
  return ex::intArg(a, i, fn);
}

bool flagOr(Args a, std::size_t i, const char* fn, bool fallback) {
  return ex::given(a, i) ? ex::logicalArg(a, i, fn) : fallback;
}

// An omitted position becomes a nil Value.
Value listArg(Args a, std::size_t i) { return ex::given(a, i) ? a[i] : Value(); }

// Positions here are 0-based; PickerCall's comments number them from 1. Defaults are view "V0",
// selection column 1, lock mode 2, keep slot -1 and restore true.
PickerCall pickerCall(storage::Runtime& rt, Args a) {
  constexpr const char* F = "SL";
  PickerCall c;
  c.alias = ex::textArg(a, 0, F);
  c.set = textOr(a, 1, F);
  c.view = textOr(a, 2, F, "V0");
  c.selectionColumn = intOpt(a, 3, F).value_or(1);
  c.lookupOrder = intOpt(a, 4, F);
  // An omitted order list reaches orderDescriptions as nil.
  c.orders = orderDescriptions(rt, listArg(a, 5));
  c.trace = textOr(a, 6, F);
  c.editFlag = flagOr(a, 7, F, false);
  c.lockMode = intOpt(a, 8, F).value_or(2);
  c.listOrder = intOpt(a, 9, F);
  c.top = intOpt(a, 10, F);
  c.left = intOpt(a, 11, F);
  // The default -1 matches none of the kept slots, so pickWindow builds a new browser.
  c.keepSlot = intOpt(a, 12, F).value_or(-1);
  c.restore = flagOr(a, 13, F, true);
  c.bottom = intOpt(a, 14, F);
  c.multiSelect = flagOr(a, 15, F, false);
  return c;
}

// SLR's arguments; SLRX and SLRY have no colour expression.
RecordPickerCall recordCall(storage::Runtime& rt, Args a, const char* F, bool colour) {
  // The lock mode is left unset when omitted, so that recordPickerLock can choose 0 or 2 by the
  // edit flag.
  RecordPickerCall c;
  c.alias = ex::textArg(a, 0, F);
  c.set = textOr(a, 1, F);
  c.view = textOr(a, 2, F, "V0");
  c.selectionColumn = intOpt(a, 3, F).value_or(1);
  c.orders = orderDescriptions(rt, listArg(a, 4));
  c.trace = textOr(a, 5, F);
  c.editFlag = flagOr(a, 6, F, false);
  c.lockMode = intOpt(a, 7, F);
  c.openAnyway = flagOr(a, 8, F, false);
  c.listOrder = intOpt(a, 9, F);
  c.keepSlot = intOpt(a, 10, F).value_or(-1);
  c.restore = flagOr(a, 11, F, true);
  // The left edge defaults to column 3.
  c.left = intOpt(a, 12, F).value_or(3);
  // Only SLR reads position 13 as a colour expression; SLRX and SLRY keep the struct's "{1,2}".
  if (colour) c.firstColumnColour = textOr(a, 13, F, "{1,2}");
  return c;
}

}  // namespace

void registerPickerFunctions(BrowseContext& ctx) {
  auto& f = ctx.runtime.functions;
  // One shared object means that whichever of SLGET and SLRGET binds first remembers the original
  // keys, and a nil call to either puts them back.
  auto keys = std::make_shared<PickerKeys>();
  f.add(
      "SL", [&ctx](storage::Runtime& r, Args a) { return Value::logical(SL(ctx, pickerCall(r, a))); }, 1, 16);
  f.add(
      "SLGET",
      [&ctx, keys](storage::Runtime& r, Args a) {
        // No arguments, or a nil first argument, releases the keys instead of binding them.
        if (a.empty() || a[0].isNil()) {
          keys->unbind(ctx.console);
        } else {
          const PickerCall call = pickerCall(r, a);
          // The call is copied into the handler, so the key later opens SL with the arguments of
          // this SLGET.
          keys->bind(ctx.console, [&ctx, call](console::Console&) { SL(ctx, call); });
        }
        return Value::logical(true);
      },
      0, 16);
  f.add(
      "SLR", [&ctx](storage::Runtime& r, Args a) { return Value::logical(SLR(ctx, recordCall(r, a, "SLR", true))); }, 1,
      14);
  f.add(
      "SLRGET",
      [&ctx, keys](storage::Runtime& r, Args a) {
        if (a.empty() || a[0].isNil()) {
          keys->unbind(ctx.console);
        } else {
          // SLRGET passes at most its first 11 arguments, so restore and left keep their defaults,
          // and the colour expression is not read.
          const RecordPickerCall call = recordCall(r, a.first(std::min<std::size_t>(a.size(), 11)), "SLRGET", false);
          keys->bind(ctx.console, [&ctx, call](console::Console&) { SLR(ctx, call); });
        }
        return Value::logical(true);
      },
      0, 11);
  f.add(
      "SLRX",
      [&ctx](storage::Runtime& r, Args a) { return Value::logical(SLRXY(ctx, recordCall(r, a, "SLRX", false), true)); },
      1, 13);
  f.add(
      "SLRY",
      [&ctx](storage::Runtime& r, Args a) {
        return Value::logical(SLRXY(ctx, recordCall(r, a, "SLRY", false), false));
      },
      1, 13);
  f.add(
      "PODAJ_REK",
      [&ctx](storage::Runtime&, Args) {
        // The key hooks act on the last key pressed; any argument is ignored.
        PODAJ_REK(ctx, ctx.console.lastKey());
        return Value();
      },
      0, 1);
  f.add(
      "DAJ_REKXY",
      [&ctx](storage::Runtime&, Args) {
        DAJ_REKXY(ctx, ctx.console.lastKey());
        return Value();
      },
      0, 1);
  f.add(
      "ZERUJ",
      [](storage::Runtime& r, Args) {
        // ZERUJ clears the chosen record that the record pickers publish.
        r.variables.setPublic("_KTORY_REKORD", Value::number(0));
        return Value::logical(true);
      },
      0, 0);
  f.add(
      "ADJUSTNAME",
      [](storage::Runtime&, Args a) {
        return Value::character(ADJUSTNAME(ex::textArg(a, 0, "ADJUSTNAME"), textOr(a, 1, "ADJUSTNAME")));
      },
      1, 2);
  f.add(
      "ADJUSTTAB",
      [](storage::Runtime& r, Args a) { return Value::character(ADJUSTTAB(r, a.empty() ? Value() : a[0])); }, 0, 1);
  f.add(
      "ZAPISZTAB",
      [](storage::Runtime& r, Args a) {
        return Value::logical(ZAPISZTAB(r, ex::textArg(a, 0, "ZAPISZTAB"), a.size() > 1 ? a[1] : Value()));
      },
      1, 2);
  f.add(
      "CZYTAJTAB", [](storage::Runtime& r, Args a) { return CZYTAJTAB(r, ex::textArg(a, 0, "CZYTAJTAB")); }, 1, 1);
  f.add(
      "ADDFILTER",
      [](storage::Runtime& r, Args a) {
        // ADDFILTER joins with ".and." when no connective is given.
        ADDFILTER(r, textOr(a, 0, "ADDFILTER"), textOr(a, 1, "ADDFILTER", ".and."));
        return Value();
      },
      0, 2);
}

}  // namespace browse
