// singleton.h — base of the long-lived managers of the base scene.
//
// `Instance()` is the live object or null. The base scene holds exactly one
// of each; a restart destroys them with the base scene and builds new ones.
// Deriving classes may override `OnCreated` / `OnDestroyed`; the base sets
// and clears the instance around them.
#pragma once

namespace spl {

template <typename T>
class Singleton {
 public:
  static T* Instance() { return instance_; }

  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 protected:
  Singleton() { instance_ = static_cast<T*>(this); }
  virtual ~Singleton() {
    if (instance_ == static_cast<T*>(this)) instance_ = nullptr;
  }

 private:
  static inline T* instance_ = nullptr;
};

}  // namespace spl
