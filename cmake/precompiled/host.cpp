// The source of a host target that builds a precompiled header shared by
// the targets compiling alike (cmake/KivPrecompiled.cmake); it holds no code.
