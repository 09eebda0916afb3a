/*
 * Stores memory variables as a map of publics and a stack of frames, each holding a map of
 * privates, all keyed by normalized name; lookups go from the innermost frame outward to the
 * publics. Frame guards push and pop frames, and the first frame an exception leaves saves the
 * call chain for the error report.
 */
#include "storage/variables.h"

#include <exception>

#include "storage/codepage.h"

namespace storage {

std::string Variables::normalize(std::string_view name) {
  // The cut to 10 comes before the blank trim, so "Total " and "TOTAL" share the key "TOTAL".
  std::string key = cp852::upper(name.substr(0, 10));
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

Value* Variables::findNormalized(const std::string& key) {
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
    auto found = it->privates.find(key);
    if (found != it->privates.end()) return &found->second;
  }
  return findPublicNormalized(key);
}

Value* Variables::findPublicNormalized(const std::string& key) {
  auto found = publics_.find(key);
  return found == publics_.end() ? nullptr : &found->second;
}

Value* Variables::find(std::string_view name) { return findNormalized(normalize(name)); }
Value* Variables::findPublic(std::string_view name) { return findPublicNormalized(normalize(name)); }

void Variables::setPublic(std::string_view name, Value value) {
  auto [it, inserted] = publics_.insert_or_assign(normalize(name), std::move(value));
  (void)it;
  // Overwriting an existing name keeps its map node in place, so cached slots stay valid and the
  // generation is left as it was.
  if (inserted) ++generation_;
}

void Variables::setPrivate(std::string_view name, Value value) {
  if (frames_.empty()) return setPublic(name, std::move(value));
  auto [it, inserted] = frames_.back().privates.insert_or_assign(normalize(name), std::move(value));
  (void)it;
  if (inserted) ++generation_;
}

void Variables::set(std::string_view name, Value value) {
  std::string key = normalize(name);
  if (Value* slot = findNormalized(key)) {
    *slot = std::move(value);
    return;
  }
  setPrivate(key, std::move(value));
}

void Variables::releasePublic(std::string_view name) {
  if (publics_.erase(normalize(name))) ++generation_;
}

std::vector<CallSite> Variables::callStack() const {
  std::vector<CallSite> out;
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) out.push_back(it->site);
  return out;
}

std::vector<CallSite> Variables::callStackAtFailure() const {
  return unwoundAt_ == frameChanges_ ? unwound_ : callStack();
}

Variables::Frame::Frame(Variables& vars, std::string routine, int line)
    : vars_(vars), index_(vars.frames_.size()), uncaught_(std::uncaught_exceptions()) {
  vars.frames_.push_back(FrameData{CallSite{std::move(routine), line}, {}});
  ++vars.generation_;
  ++vars.frameChanges_;
}

Variables::Frame::~Frame() {
  if (std::uncaught_exceptions() > uncaught_) {
    // The first frame an exception leaves keeps the whole chain for the
    // error report; the frames it leaves after that are already in it.
    if (vars_.unwoundAt_ != vars_.frameChanges_) {
      vars_.unwound_ = vars_.callStack();
      vars_.unwoundAt_ = vars_.frameChanges_;
    }
  } else {
    // Only normal pushes and pops advance the count: after an exception passes through frames C, B
    // and A, the chain saved by C stays current through B and A until the next normal push or pop.
    ++vars_.frameChanges_;
  }
  // Frames nest strictly; dropping down to this one also drops any frame a
  // non-local exit left behind.
  vars_.frames_.resize(index_);
  ++vars_.generation_;
}

void Variables::Frame::setLine(int line) { vars_.frames_[index_].site.line = line; }

}  // namespace storage
