#pragma once
#include <cstddef>

class Object;

// The generational slot pool behind every Ref handle: an object holds a slot while it is alive, and
// its slot's generation moves on when it is invalidated, so every old handle to it reads as empty.
//
// - Scene objects and components join and leave through the scene code; engine folders that own
//   objects outside any scene (loaded resources, runtime assets) call Adopt and Invalidate
//   themselves, in that order, once each.
// - A freed slot is reused by a later object under a new generation; generation 0 is never issued.
// - Main thread only.
class HandleTable {
public:
    // Gives the object a slot; handles made from it resolve until Invalidate.
    static void Adopt(Object& object);
    // Empties every handle to the object and frees its slot; stops routines tied to it. An object
    // that holds no slot is left alone.
    static void Invalidate(Object& object);
    // Objects holding a slot now.
    static std::size_t LiveCount();
};
