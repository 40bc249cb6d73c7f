#pragma once
#include <string>

// A linked GLSL program; deleted with the object. Invalid (id 0) after a compile or link error,
// which is logged once with the program's name.
class GlProgram {
public:
    GlProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool valid() const { return id != 0; }
    unsigned handle() const { return id; }
    int Uniform(const char* name) const;

private:
    unsigned id = 0;
};
