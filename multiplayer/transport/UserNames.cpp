/*
 * Builds a fallback player name from two fixed tables and a number. The overload without arguments
 * owns the shared generator and its lock, and passes that generator to the overload that does the
 * drawing. Names are not checked against names already in use, so two players can draw the same
 * one.
 */
#include "multiplayer/transport/UserNames.h"

#include "engine/core/SystemRandom.h"

#include <mutex>

namespace Orvex::MP {

// The size 95 is fixed here and in the header: a longer list does not compile, while a shorter one
// leaves empty views at the end that can still be drawn. "James", "Thomas" and "Scott" stand in
// both tables, so a name such as "ScottScott12" can come up.
const std::array<std::string_view, 95> UserNames::_GenerateUsername_firstNames = {
    "James",     "John",    "Robert",      "Michael",  "William",  "David",    "Richard",   "Charles",
    "Joseph",    "Thomas",  "Christopher", "Daniel",   "Paul",     "Mark",     "Donald",    "George",
    "Kenneth",   "Steven",  "Edward",      "Brian",    "Ronald",   "Anthony",  "Kevin",     "Jason",
    "Matthew",   "Gary",    "Timothy",     "Jose",     "Larry",    "Jeffrey",  "Frank",     "Scott",
    "Eric",      "Stephen", "Andrew",      "Raymond",  "Gregory",  "Joshua",   "Jerry",     "Dennis",
    "Walter",    "Patrick", "Peter",       "Harold",   "Douglas",  "Henry",    "Carl",      "Arthur",
    "Ryan",      "Roger",   "Emma",        "Olivia",   "Ava",      "Isabella", "Sophia",    "Mia",
    "Charlotte", "Amelia",  "Evelyn",      "Abigail",  "Harper",   "Emily",    "Elizabeth", "Avery",
    "Sofia",     "Ella",    "Madison",     "Scarlett", "Grace",    "Chloe",    "Victoria",  "Riley",
    "Aria",      "Lily",    "Aubrey",      "Zoey",     "Penelope", "Lillian",  "Addison",   "Nora",
    "Camila",    "Hannah",  "Eleanor",     "Maya",     "Hazel",    "Leah",     "Savannah",  "Audrey",
    "Brooklyn",  "Bella",   "Claire",      "Skylar",   "Lucy",     "Paisley",  "Everly"};

const std::array<std::string_view, 95> UserNames::_GenerateUsername_lastNames = {
    "Smith",     "Johnson",   "Williams",  "Brown",    "Jones",    "Garcia",   "Miller",     "Davis",
    "Rodriguez", "Martinez",  "Hernandez", "Lopez",    "Gonzalez", "Wilson",   "Anderson",   "Thomas",
    "Taylor",    "Moore",     "Jackson",   "Martin",   "Lee",      "Perez",    "Thompson",   "White",
    "Harris",    "Sanchez",   "Clark",     "Ramirez",  "Lewis",    "Robinson", "Walker",     "Young",
    "Allen",     "King",      "Wright",    "Scott",    "Torres",   "Nguyen",   "Hill",       "Flores",
    "Green",     "Adams",     "Nelson",    "Baker",    "Hall",     "Rivera",   "Campbell",   "Mitchell",
    "Carter",    "Roberts",   "Phillips",  "Evans",    "Turner",   "Diaz",     "Parker",     "Cruz",
    "Edwards",   "Collins",   "Reed",      "Stewart",  "Morris",   "Morales",  "Murphy",     "Cook",
    "Rogers",    "Gutierrez", "Ortiz",     "Morgan",   "Cooper",   "Peterson", "Bailey",     "Reed",
    "Kelly",     "Howard",    "Ramos",     "Kim",      "Cox",      "Ward",     "Richardson", "Watson",
    "Brooks",    "Chavez",    "Wood",      "James",    "Bennett",  "Gray",     "Mendoza",    "Ruiz",
    "Hughes",    "Price",     "Alvarez",   "Castillo", "Sanders",  "Patel",    "Myers"};

// Three draws in a fixed order: given name, family name, number. Changing the order or the table
// sizes changes the names a seeded generator yields. The longest result has 24 characters:
// "Christopher", "Richardson" and three digits.
std::string UserNames::GenerateUserName(SystemRandom& random) {
    std::string name(_GenerateUsername_firstNames[random.Next(int(_GenerateUsername_firstNames.size()))]);
    // The bound comes from the table itself, so the index follows its size.
    name += _GenerateUsername_lastNames[random.Next(int(_GenerateUsername_lastNames.size()))];
    name += std::to_string(random.Next(1, 1000));
    return name;
}

std::string UserNames::GenerateUserName() {
    static std::mutex lock;
    static SystemRandom random;
    // Held over all three draws, so concurrent callers neither touch the generator at the same
    // time nor interleave their draws.
    const std::lock_guard guard(lock);
    return GenerateUserName(random);
}

}  // namespace Orvex::MP
