// The keys a window has taken and the program has not read yet, oldest
// first, in a ring of fixed size: when it is full, further keys are lost.
// Both window displays (SDL and Win32) fill it from their events.
//
//   KeyQueue keys;
//   keys.Push(key);
//   if (!keys.Empty()) KeyEvent next = keys.Pop();
#pragma once

#include "platform/base/key_codes.h"

class KeyQueue {
 public:
  bool Empty() const { return count_ == 0; }
  void Clear() { count_ = 0; }
  void Push(const KeyEvent& key) {
    if (count_ == kCapacity) return;
    keys_[(first_ + count_++) % kCapacity] = key;
  }
  bool LastIsBreak() const {
    return count_ > 0 && keys_[(first_ + count_ - 1) % kCapacity].kind == KeyEvent::kBreak;
  }
  KeyEvent Pop() {
    KeyEvent key = keys_[first_];
    first_ = (first_ + 1) % kCapacity;
    --count_;
    return key;
  }

 private:
  static constexpr int kCapacity = 128;
  KeyEvent keys_[kCapacity];
  int first_ = 0, count_ = 0;
};
