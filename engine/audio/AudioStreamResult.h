#pragma once

// How a call of the streaming audio system ended; failures are returned, never thrown.
enum class AudioStreamResult {
    Ok,
    ErrInvalidUrl,  // not an http or https address
    ErrNetConnect,  // no connection, refused, cut, TLS failed
    ErrHttp,        // the server answered with a status other than 2xx
    ErrFormat,      // the body is no MP3 stream (or ended before its first frame)
    ErrTimeout,     // no decoded frame within `audio.streamOpenSeconds`
    ErrInternal,    // anything else (out of memory, a missing handle)
};

// "Ok", "ErrHttp" and so on.
const char* AudioStreamResultName(AudioStreamResult result);
