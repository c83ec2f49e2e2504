#pragma once
// Class-wide fields outlive a scene; a test or a benchmark that builds one scene after another puts
// them back to their first values with ClassStatics::resetAll(). Each class with such fields
// registers its reset next to them, as a registrar that is itself a class-wide field:
//
//     static inline int availableCandy = 5;
//     static void resetStatics() { availableCandy = 5; }
//     static inline ClassStatics s_statics{&resetStatics};
//
// The registrar is an inline variable in the class's header, so every file that includes the header
// (that is, every file that can touch the fields) makes sure it is constructed; no static library
// can leave it out while the fields are in use. Resets run in registration order, which is the
// order of static initialisation: no reset may rely on another class's.
#include <cstddef>

namespace ct {

class ClassStatics {
public:
    using Reset = void (*)();
    explicit ClassStatics(Reset reset);
    ClassStatics(const ClassStatics&) = delete;
    ClassStatics& operator=(const ClassStatics&) = delete;

    static void resetAll();
    static std::size_t count();
};

} // namespace ct
