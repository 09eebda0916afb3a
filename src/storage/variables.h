// Memory variables of a run: publics, and privates living in call frames.
// A frame is pushed by an RAII guard that names the routine and its source
// line; privates of a frame are visible to everything called below it
// (stored expressions included) and vanish with the frame. The same frames
// give the error report its "Called from" lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage/value.h"

namespace storage {

struct CallSite {
  std::string routine;
  int line = 0;
};

class Variables {
 public:
  // Names are case-insensitive and significant to their first 10 characters.
  static std::string normalize(std::string_view name);

  // Innermost private of that name, else the public; nullptr when neither.
  // The pointer stays valid until the next declaration or frame change
  // (see generation()).
  Value* find(std::string_view name);
  Value* findPublic(std::string_view name);
  // REQUIRES: `key` is already normalized.
  Value* findNormalized(const std::string& key);
  Value* findPublicNormalized(const std::string& key);

  // Declares (or overwrites) a public variable.
  void setPublic(std::string_view name, Value value);
  // Declares a private in the innermost frame (a public when no frame is
  // pushed, as at the top of the program).
  void setPrivate(std::string_view name, Value value);
  // Stores into the visible variable of that name, creating a private of the
  // innermost frame when there is none.
  void set(std::string_view name, Value value);
  void releasePublic(std::string_view name);

  // Changes whenever a variable is declared or released or a frame is
  // pushed or popped; lets compiled expressions cache variable slots.
  std::uint64_t generation() const { return generation_; }

  // Routines on the stack, innermost first.
  std::vector<CallSite> callStack() const;
  std::size_t depth() const { return frames_.size(); }
  // The routines an exception was thrown through, innermost first, as they
  // stood when it left the innermost of them: for a report written after
  // the frames have gone. Valid until the next frame is pushed or popped
  // normally; before any exception, and after that, the current stack.
  std::vector<CallSite> callStackAtFailure() const;

  class Frame {
   public:
    Frame(Variables& vars, std::string routine, int line);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    // Updates the source line reported for this routine.
    void setLine(int line);

   private:
    Variables& vars_;
    std::size_t index_;
    int uncaught_;  // exceptions in flight when the frame was pushed
  };

 private:
  struct FrameData {
    CallSite site;
    std::unordered_map<std::string, Value> privates;
  };
  std::unordered_map<std::string, Value> publics_;
  std::vector<FrameData> frames_;
  std::uint64_t generation_ = 1;
  // Frames pushed or popped other than by an exception; the chain an
  // exception unwound belongs to the count it was taken at.
  std::uint64_t frameChanges_ = 0;
  std::uint64_t unwoundAt_ = ~std::uint64_t{0};
  std::vector<CallSite> unwound_;
};

}  // namespace storage
