/*
 * Maps a result code to the text of its enumerator, for logs and messages.
 */
#include "engine/audio/AudioStreamResult.h"

const char* AudioStreamResultName(AudioStreamResult result) {
    switch (result) {
        case AudioStreamResult::Ok:
            return "Ok";
        case AudioStreamResult::ErrInvalidUrl:
            return "ErrInvalidUrl";
        case AudioStreamResult::ErrNetConnect:
            return "ErrNetConnect";
        case AudioStreamResult::ErrHttp:
            return "ErrHttp";
        case AudioStreamResult::ErrFormat:
            return "ErrFormat";
        case AudioStreamResult::ErrTimeout:
            return "ErrTimeout";
        case AudioStreamResult::ErrInternal:
            return "ErrInternal";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // when a new enumerator is not handled.
    return "ErrInternal";
}
