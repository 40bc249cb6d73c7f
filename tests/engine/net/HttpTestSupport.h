#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/runtime/Engine.h"
#include "engine/store/Settings.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestHttpServer.h"

// A fresh engine that trusts the throwaway test CA, with short limits so failure tests end quickly.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        ASSERT_TRUE(TestCertificates::Shared().Ok()) << "the test CA could not be made";
        Settings::SetOverride("net.tls.caFile", TestCertificates::Shared().CaFile());
        Settings::SetOverride("net.http.connectTimeoutSeconds", "2");
        Settings::SetOverride("net.http.stallSeconds", "1");
    }
    void TearDown() override {
        Engine::Reset();
        Settings::ClearOverrides();
    }

    // Runs frames until done() holds; the guard only stops a hung test, it measures nothing.
    template <class Done>
    static bool RunFramesUntil(Done done, double guardSeconds = 30.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(guardSeconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            Engine::Tick(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // Sends and runs frames until it completes.
    static void SendAndWait(HttpRequest& request) {
        ASSERT_TRUE(request.Send());
        ASSERT_TRUE(RunFramesUntil([&] { return request.Done(); })) << "the request never completed";
    }

    static std::unique_ptr<HttpRequest> Get(const std::string& url) {
        return std::make_unique<HttpRequest>(HttpRequest::Method::Get, url);
    }

    // Waits until the worker holds no transfer: cancelled and finished ones leave nothing behind.
    static bool WorkerIdle() {
        return RunFramesUntil([] { return HttpClient::Shared().InFlight() == 0; });
    }
};
