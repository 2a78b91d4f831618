// KIV_PROPERTY: a field with a getter of its own name and a setter named
// "set" and the name with its first letter in upper case, as the records
// of the screens name them:
//
//   KIV_PROPERTY(std::int32_t, nbz, Nbz, 0)  // nbz(), setNbz(v), nbz_
//
// Leaves the class in public access.
#pragma once

#define KIV_PROPERTY(Type, name, Setter, ...)                \
public:                                                      \
    const Type& name() const { return name##_; }             \
    void set##Setter(const Type& value) { name##_ = value; } \
                                                             \
private:                                                     \
    Type name##_ = __VA_ARGS__;                              \
                                                             \
public:
