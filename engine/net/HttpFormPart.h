#pragma once
#include <string>

// One part of a multipart form upload (multipart/form-data).
struct HttpFormPart {
    std::string field;        // the form field's name
    std::string bytes;        // the content, sent as it is
    std::string fileName;     // empty: the part carries no file name
    std::string contentType;  // empty: "application/octet-stream" for a file part, none otherwise
};
