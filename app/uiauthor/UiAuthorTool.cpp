/*
 * Runs one authoring command on a scene or template file, from the arguments to the exit code.
 * RunUiAuthor checks the arguments, registers the window types, reads the file both as a document
 * and as raw text, finds the named object and passes it on, for most commands inside a
 * UiAuthorContext. The commands edit the document in memory through references into the tree. The
 * file is replaced only when a command that may change it returns 0, and the raw text then
 * supplies the formatting. Exit code 2 means wrong arguments, 1 a failure or an invalid table.
 */
#include "UiAuthorTool.h"

#include "app/toolkit/NumberOption.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "UiAuthorContext.h"
#include "UiAuthorFormat.h"
#include "UiAuthorGather.h"
#include "UiAuthorTree.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/store/AtomicFile.h"
#include "foundation/Utils.h"
#include "foundation/WindowTypes.h"

namespace {

using Context = UiAuthorContext;
using namespace UiAuthorTypes;

// ---- Views -------------------------------------------------------------------------------------

void AddViews(Json& root, const std::string& rootPath, std::ostream& out) {
    if (!root.contains("children")) return;
    // Looked up anew at each level: only direct children of an object with a window get a view,
    // while the recursion visits all descendants. The pointer stays valid in the loop because only
    // the children's component arrays grow, not the one it points into.
    Json* window = UiAuthorTree::ComponentOf(root, WindowType);
    for (Json& child : root["children"]) {
        const std::string name = child.value("name", "");
        const std::string childPath = rootPath + "/" + name;
        const char last = name.empty() ? '\0' : name.back();
        // A child that already has a view is passed over, so a second run adds nothing. "BodyP"
        // becomes Portrait and "BodyL" Landscape.
        if (window != nullptr && (last == 'P' || last == 'L') &&
            UiAuthorTree::ComponentOf(child, ViewType) == nullptr) {
            const char* orientation = last == 'P' ? "Portrait" : "Landscape";
            child["components"].push_back({{"type", ViewType}, {"fields", {{"orientation", orientation}}}});
            (*window)["fields"]["views"].push_back(UiAuthorTree::Reference(childPath, ViewType));
            out << "added view " << orientation << " on " << childPath << "\n";
        }
        AddViews(child, childPath, out);
    }
}

void RemoveViews(Json& root, const std::string& rootPath, std::ostream& out) {
    if (!root.contains("children")) return;
    Json* window = UiAuthorTree::ComponentOf(root, WindowType);
    for (Json& child : root["children"]) {
        const std::string childPath = rootPath + "/" + child.value("name", "");
        if (child.contains("components")) {
            Json& components = child["components"];
            for (auto it = components.begin(); it != components.end(); ++it) {
                if (it->value("type", "") != ViewType) continue;
                components.erase(it);
                out << "removed view on " << childPath << "\n";
                // The whole list goes at once, since this loop also removes the other children's
                // views. A window without a view on a direct child keeps its list as it is.
                if (window != nullptr) (*window)["fields"]["views"] = Json::array();
                // Erasing invalidates the iterator, so the loop has to end here; one view is
                // removed per child and run.
                break;
            }
        }
        RemoveViews(child, childPath, out);
    }
}

// The same object below another layout child of the window, or null when it is not there.
Json Replicate(Context& c, const Json& reference, const std::string& targetChild) {
    if (!reference.is_object() || !reference.contains("$ref")) return reference;  // empty or an asset
    const std::string path = reference["$ref"].get<std::string>();
    // The object that holds the table belongs to both layouts, so a reference to it serves either
    // side.
    if (path == c.path) return reference;
    const std::string prefix = c.path + "/";
    // The slash that ends the layout's name. With the context on "Win" and the target child
    // "BodyL", "Win/BodyP/Top/Title" has it at 9, which leaves "Top/Title" and leads to
    // "Win/BodyL/Top/Title". "Win/BodyP" has no such slash, so a reference to a layout itself is
    // kept unchanged.
    const std::size_t layoutEnd = path.find('/', prefix.size());
    if (path.rfind(prefix, 0) != 0 || layoutEnd == std::string::npos) {
        c.out << "  " << path << ": not inside a layout of the window; left as it is\n";
        return reference;
    }
    const std::string below = path.substr(layoutEnd + 1);
    const std::string target = prefix + targetChild + "/" + below;
    const bool found = c.tree.Find(target) != nullptr;
    c.out << "  " << below << " -> " << (found ? target : "not found") << "\n";
    if (!found) return nullptr;
    // Only the path is exchanged; whatever else the reference holds is carried over.
    Json copy = reference;
    copy["$ref"] = target;
    return copy;
}

// Reads one side of each table entry and writes the other. Child N only names the layout in which
// Replicate looks for the counterpart; whether that child fits the chosen side is not checked.
int CopySide(Context& c, const std::string& indexText, bool toRight) {
    Json* table = UiAuthorTree::ComponentOf(c.object, TableType);
    if (table == nullptr) {
        c.err << c.path << ": no reference table\n";
        return 1;
    }
    // Text that gives no number becomes -1 and so ends in the same error as a number past the last
    // child.
    const int index = static_cast<int>(NumberOption::Whole("N", indexText, 0, INT32_MAX).ValueOr(-1));
    const Json children = c.object.value("children", Json::array());
    if (index < 0 || index >= static_cast<int>(children.size())) {
        c.err << c.path << ": no child number " << indexText << "\n";
        return 2;
    }
    const std::string child = children[static_cast<std::size_t>(index)].value("name", "");
    const char* from = toRight ? "portraitReference" : "landscapeReference";
    const char* to = toRight ? "landscapeReference" : "portraitReference";
    Json& entries = (*table)["fields"]["references"]["dictionaryList"];
    // The target side is overwritten in each entry, whatever it held. A missing source side counts
    // as null, which Replicate hands back, and an object not found gives null too; neither changes
    // the exit code.
    for (Json& entry : entries) {
        c.out << entry.value("Key", "") << ":\n";
        entry["Value"][to] = Replicate(c, entry["Value"].value(from, Json()), child);
    }
    return 0;
}

// Checks the single references only, not the table's lists. It goes on after the first gap so that
// each lacking side is printed, and a table without entries is valid.
int Validate(Context& c) {
    Json* table = UiAuthorTree::ComponentOf(c.object, TableType);
    if (table == nullptr) {
        c.err << c.path << ": no reference table\n";
        return 1;
    }
    bool valid = true;
    // Read through defaults instead of indexing, so that missing members are not added to the
    // document.
    const Json entries = table->value("fields", Json::object())
                             .value("references", Json::object())
                             .value("dictionaryList", Json::array());
    for (const Json& entry : entries) {
        const Json value = entry.value("Value", Json::object());
        for (const char* side : {"portraitReference", "landscapeReference"}) {
            if (!UiAuthorTree::IsObjectValue(value.value(side, Json()))) {
                c.out << entry.value("Key", "") << ": no " << side << "\n";
                valid = false;
            }
        }
    }
    c.out << (valid ? "valid\n" : "invalid\n");
    return valid ? 0 : 1;
}

// After a source was pasted from the other layout: the counterpart of a reference in this layout
// (the same path below the source's own object, counted from the other layout's view).
Json Counterpart(Context& c, const Json& reference, const std::string& other) {
    if (!reference.is_object() || !reference.contains("$ref")) return reference;
    const std::string path = reference["$ref"].get<std::string>();
    std::vector<std::string> names;
    // Splits the path at its slashes; the last name is added before the loop ends, so `names` is
    // never empty.
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        names.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string below = names.back();
    if (below != other) {
        bool ended = false;
        int passed = 0;
        // Climbs from the last name's parent until it meets the other layout, putting each name
        // passed in front. With `other` "BodyP", "Win/BodyP/Top/Title" grows from "Title" to
        // "Top/Title" and stops at index 1; on a source at "Win/BodyL" the result is
        // "Win/BodyL/Top/Title". At most ten names are passed.
        for (std::size_t i = names.size() - 1; i-- > 0 && passed < 10; ++passed) {
            if (names[i] == other) {
                ended = true;
                break;
            }
            below = names[i] + "/" + below;
        }
        // The two ways of not meeting the layout differ. When the names run out first, a message
        // is printed and the full path is still tried below this object; after ten names the path
        // is cleared and the result is null.
        if (!ended && passed < 10) c.err << "  " << below << ": no ancestor named " << other << "\n";
        if (!ended && passed >= 10) below.clear();
    }
    c.out << "  " << path << ": " << (below.empty() ? "no path" : below) << "\n";
    if (below.empty() || c.tree.Find(c.path + "/" + below) == nullptr) return nullptr;
    Json copy = reference;
    copy["$ref"] = c.path + "/" + below;
    return copy;
}

int PasteFix(Context& c) {
    Json* source = UiAuthorTree::ComponentOf(c.object, SourceType);
    if (source == nullptr) {
        c.err << c.path << ": no reference source\n";
        return 1;
    }
    std::string other = c.object.value("name", "");
    // back() needs at least one character, so an object without a name stops here.
    if (other.empty()) return 1;
    // The other layout's name differs in the last letter only: "BodyL" gives "BodyP", and a name
    // with any other ending gets an L there.
    other.back() = other.back() == 'L' ? 'P' : 'L';
    Json& fields = (*source)["fields"];
    for (Json& entry : fields["_referenceData"]["dictionaryList"]) {
        c.out << entry.value("Key", "") << ":\n";
        entry["Value"] = Counterpart(c, entry.value("Value", Json()), other);
    }
    for (Json& entry : fields["_listReferenceData"]["dictionaryList"]) {
        c.out << entry.value("Key", "") << ":\n";
        // Elements are replaced in place, with null where there is no counterpart, so the list
        // keeps its length.
        for (Json& element : entry["Value"]) element = Counterpart(c, element, other);
    }
    return 0;
}

int RefreshTables(Context& c) {
    Json* manager = UiAuthorTree::ComponentOf(c.object, "UIManager");
    if (manager == nullptr) {
        c.err << c.path << ": no UIManager\n";
        return 1;
    }
    // Collected first and stored after the visit, so the document does not change while Visit
    // walks through it. The manager's old list is replaced, not extended.
    Json tables = Json::array();
    UiAuthorTree::Visit(c.object, c.path, [&](Json& object, const std::string& path) {
        if (UiAuthorTree::ComponentOf(object, TableType) == nullptr) return;
        tables.push_back(UiAuthorTree::Reference(path, TableType));
        c.out << "table " << path << "\n";
    });
    (*manager)["fields"]["commonReferenceDatas"] = tables;
    return 0;
}

int ListComponents(Context& c) {
    for (const Json& component : c.object.value("components", Json::array()))
        c.out << component.value("type", "") << "\n";
    return 0;
}

// Replaces the file as the game's stores do: crash-safe, keeping its mode.
bool WriteAtomically(const std::filesystem::path& file, const std::string& text, std::ostream& err) {
    std::string error;
    if (AtomicFile::Write(file, text, &error)) return true;
    err << error << "\n";
    return false;
}

}  // namespace

// The command names here must agree with the sets and comparisons in RunUiAuthor, which prints
// this text to `out` for help and to `err` for wrong arguments.
const char* UiAuthorUsage() {
    return "usage: uiauthor COMMAND FILE OBJECT [CHILD-INDEX]\n"
           "  add-views       marks the children ending in P or L of every window at and below OBJECT\n"
           "  remove-views    removes those marks and clears the windows' view lists\n"
           "  gather          rebuilds OBJECT's reference table from its window's fields (portrait side)\n"
           "  gather-source   rebuilds OBJECT's reference source from the window on its parent\n"
           "  list-get-components KEY TYPE\n"
           "                  turns each element of OBJECT's source list KEY into its object's TYPE "
           "component\n"
           "  copy-right N    fills each landscape side with the same object below child N\n"
           "  copy-left N     fills each portrait side with the same object below child N\n"
           "  paste-fix       points OBJECT's reference source (pasted from the other layout) at this "
           "layout\n"
           "  list-components prints OBJECT's components\n"
           "  validate        exits 1 when an entry of OBJECT's table lacks a side\n"
           "  refresh-tables  lists every reference table at and below OBJECT in its UIManager\n"
           "FILE is a scene ({\"objects\": [...]}) or a template; OBJECT a path of names from a root.\n"
           "Values a command does not change keep the file's formatting.\n";
}

int RunUiAuthor(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        out << UiAuthorUsage();
        return 0;
    }
    // A command in neither set, other than list-get-components, only gets the usage text. A new
    // command also needs its own branch further down, or the last branch would run it as
    // list-components.
    static const std::set<std::string> withIndex{"copy-right", "copy-left"};
    static const std::set<std::string> plain{"add-views",      "remove-views",    "gather",
                                             "gather-source",  "list-components", "validate",
                                             "refresh-tables", "paste-fix"};
    const bool withKeyAndType = !args.empty() && args[0] == "list-get-components";
    // The counts include the command itself: COMMAND FILE OBJECT makes 3, the copy commands add N,
    // and list-get-components adds KEY and TYPE.
    const std::size_t expected = withKeyAndType                                    ? 5u
                                 : withIndex.contains(args.empty() ? "" : args[0]) ? 4u
                                                                                   : 3u;
    if (args.size() < 3 || !(plain.contains(args[0]) || withIndex.contains(args[0]) || withKeyAndType) ||
        args.size() != expected) {
        err << UiAuthorUsage();
        return 2;
    }
    // Has to come before the commands run, because the gather commands look up window and
    // component types by name in this registry.
    TypeRegistry::Global().Use(Orvex::RegisterWindowTypes);
    const std::filesystem::path file = args[1];
    std::optional<Json> document = SceneData::ReadFile(file);
    if (!document) {
        err << file.string() << ": not a readable JSON file\n";
        return 1;
    }
    std::string originalText;
    {
        // Read again as raw bytes, because the parsed document no longer knows its spacing; binary
        // mode keeps the line ends as they are.
        std::ifstream in(file, std::ios::binary);
        originalText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    UiAuthorTree tree(std::move(*document));
    Json* object = tree.Find(args[2]);
    if (object == nullptr) {
        err << file.string() << ": no object " << args[2] << "\n";
        return 1;
    }
    // Holds references to the tree, to the object inside it and to the streams, so all of them
    // must outlive it. The view commands take the object and path separately because they call
    // themselves for each child.
    Context c{tree, args[2], *object, out, err};
    const std::string& command = args[0];
    int code = 0;
    bool changes = true;
    if (command == "add-views") {
        AddViews(*object, args[2], out);
    } else if (command == "remove-views") {
        RemoveViews(*object, args[2], out);
    } else if (command == "gather") {
        code = UiAuthorGather::Table(c);
    } else if (command == "gather-source") {
        code = UiAuthorGather::Source(c);
    } else if (command == "list-get-components") {
        code = UiAuthorGather::ListGetComponents(c, args[3], args[4]);
    } else if (command == "copy-right" || command == "copy-left") {
        code = CopySide(c, args[3], command == "copy-right");
    } else if (command == "paste-fix") {
        code = PasteFix(c);
    } else if (command == "refresh-tables") {
        code = RefreshTables(c);
    } else {
        // The two commands that only read end up here, and the flag keeps their file from being
        // rewritten.
        changes = false;
        code = command == "validate" ? Validate(c) : ListComponents(c);
    }
    // A failed command may already have touched the document in memory; returning before the write
    // leaves the file as it was.
    if (code != 0 || !changes) return code;
    return WriteAtomically(file, UiAuthorFormat::Write(originalText, tree.Document()), err) ? 0 : 1;
}
