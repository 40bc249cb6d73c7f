/*
 * Runs HTTP transfers on one worker thread around a libcurl multi handle. Start puts a job into a
 * locked queue and wakes the worker, which moves it to its own waiting list, runs it when a slot
 * is free and hands the outcome to the job's callback. Cancellations take the same route through
 * the lock. The transfer set is changed on the worker thread alone; other threads only wake it.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/MainThread.h"

namespace {
constexpr const char* Tag = "Http";
std::uint64_t resetEpoch = 0;  // main thread only
}  // namespace

// The state behind HttpClient. The lock guards the incoming queue, the cancel requests, both flags
// and nextId; the atomics can also be read without it. A job moves from incoming to waiting to
// running, and inFlight counts it in all three places.
struct HttpClient::Worker {
    struct Job {
        std::uint64_t id = 0;
        std::unique_ptr<HttpTransfer> transfer;
        Finished finished;
    };

    mutable std::mutex lock;
    std::deque<Job> incoming;
    std::vector<std::uint64_t> cancels;
    bool cancelAll = false;
    bool stopping = false;
    std::uint64_t nextId = 1;
    std::atomic<int> maxTransfers{16};
    std::atomic<std::size_t> inFlight{0};

    // Worker thread only.
    CurlMulti multi = MakeCurlMulti();
    std::deque<Job> waiting;
    std::unordered_map<CURL*, Job> running;
    std::thread thread;

    void Wake() {
        // This is the one multi call libcurl allows from another thread. A wake-up sent while the
        // worker is busy is not lost: it ends the next poll at once.
        if (multi) curl_multi_wakeup(multi.get());
    }

    void Run() {
        for (;;) {
            if (!TakeCommands()) break;
            StartWaiting();
            ResumeDrained();
            int active = 0;
            curl_multi_perform(multi.get(), &active);
            const bool progressed = CollectFinished();
            // A finished transfer may have freed a slot or set up a redirect: go round again at once.
            if (progressed) continue;
            // Sleep until a socket is ready or another thread hands over work (Wake); the timeout
            // only bounds how late libcurl's own timers (retries, time-outs) are looked at.
            curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
        }
        // A handle must leave the multi handle before the transfer that holds it is destroyed.
        for (auto& [easy, job] : running) curl_multi_remove_handle(multi.get(), easy);
        running.clear();
        waiting.clear();
    }

    // Moves new jobs and cancellations over from the other threads; false once stopping.
    bool TakeCommands() {
        std::deque<Job> arrived;
        std::vector<std::uint64_t> cancelled;
        bool all = false;
        {
            // The lock is held just for the swaps, so callers of Start never wait for libcurl
            // work.
            std::lock_guard guard(lock);
            if (stopping) return false;
            arrived.swap(incoming);
            cancelled.swap(cancels);
            all = cancelAll;
            cancelAll = false;
        }
        // A cancel-all covers only what was there before it; jobs that arrived since are kept.
        if (all) {
            for (auto& [easy, job] : running) curl_multi_remove_handle(multi.get(), easy);
            inFlight -= running.size() + waiting.size();
            running.clear();
            waiting.clear();
        }
        for (auto& job : arrived) waiting.push_back(std::move(job));
        for (const std::uint64_t id : cancelled) Drop(id);
        return true;
    }

    // Does nothing for an id that is in neither list, such as a transfer that finished before its
    // cancel was read, so inFlight is not lowered twice.
    void Drop(std::uint64_t id) {
        const auto queued =
            std::find_if(waiting.begin(), waiting.end(), [id](const Job& job) { return job.id == id; });
        if (queued != waiting.end()) {
            waiting.erase(queued);
            --inFlight;
            return;
        }
        for (auto it = running.begin(); it != running.end(); ++it) {
            if (it->second.id != id) continue;
            curl_multi_remove_handle(multi.get(), it->first);
            running.erase(it);
            --inFlight;
            return;
        }
    }

    void StartWaiting() {
        // A limit of 0 or less still lets one transfer run, otherwise the queue would stand still.
        while (!waiting.empty() && static_cast<int>(running.size()) < std::max(1, maxTransfers.load())) {
            Job job = std::move(waiting.front());
            waiting.pop_front();
            if (!job.transfer->Begin()) {
                End(job);
                continue;
            }
            // Taken before the job is moved into the map, where it also serves as the key.
            CURL* easy = job.transfer->Easy();
            if (curl_multi_add_handle(multi.get(), easy) != CURLM_OK) {
                job.transfer->Finish(CURLE_FAILED_INIT);
                End(job);
                continue;
            }
            running.emplace(easy, std::move(job));
        }
    }

    // Streams paused on a full buffer go on once their reader made room.
    void ResumeDrained() {
        for (auto& [easy, job] : running)
            if (job.transfer->TakeResume()) curl_easy_pause(easy, CURLPAUSE_CONT);
    }

    bool CollectFinished() {
        bool any = false;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            any = true;
            CURL* easy = message->easy_handle;
            // The message is no longer valid once its handle is removed, so the handle and the
            // code are copied first.
            const CURLcode code = message->data.result;
            const auto it = running.find(easy);
            if (it == running.end()) continue;
            curl_multi_remove_handle(multi.get(), easy);
            // A redirect goes back in under the same handle and its job stays in running, keeping
            // its slot. If adding it fails, the job ends like any other.
            if (it->second.transfer->Finish(code) == HttpTransfer::Next::Redirect &&
                curl_multi_add_handle(multi.get(), easy) == CURLM_OK)
                continue;
            Job job = std::move(it->second);
            running.erase(it);
            End(job);
        }
        return any;
    }

    void End(Job& job) {
        // The count drops before the callback, so InFlight no longer includes this job there. The
        // lock is not held, so the callback may call Start or Cancel without blocking itself.
        --inFlight;
        if (job.finished) job.finished(job.transfer->TakeOutcome());
    }
};

HttpClient::HttpClient() : worker(std::make_unique<Worker>()) {
    if (!worker->multi) {
        Log::Error(Tag, "libcurl could not create its transfer set");
        return;
    }
    // 0 means no limit on connections here; StartWaiting bounds the number of transfers instead.
    curl_multi_setopt(worker->multi.get(), CURLMOPT_MAX_TOTAL_CONNECTIONS, 0L);
    worker->thread = std::thread([w = worker.get()] { w->Run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard guard(worker->lock);
        worker->stopping = true;
    }
    // Without the wake-up the join could wait out the poll's full second.
    worker->Wake();
    if (worker->thread.joinable()) worker->thread.join();
}

HttpClient& HttpClient::Shared() {
    // The queue and libcurl must outlive the worker, so both are set up before it.
    static const bool ready = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        MainThread::PendingCount();
        // An engine reset drops queued completions; the transfers behind them end too.
        Engine::AddHook(EngineHook::Reset, [](float) {
            ++resetEpoch;
            Shared().CancelAll();
        });
        return true;
    }();
    (void)ready;
    static HttpClient client;
    return client;
}

std::uint64_t HttpClient::ResetEpoch() {
    return resetEpoch;
}

std::uint64_t HttpClient::Start(HttpTransfer::Plan plan, int maxTransfers, Finished finished) {
    Worker& w = *worker;
    std::uint64_t id;
    {
        std::lock_guard guard(w.lock);
        id = w.nextId++;
        w.maxTransfers = maxTransfers;
        // Counted before the lock is released, so the worker cannot finish the job and lower the
        // count first.
        ++w.inFlight;
        w.incoming.push_back({id, std::make_unique<HttpTransfer>(std::move(plan)), std::move(finished)});
    }
    w.Wake();
    return id;
}

void HttpClient::Cancel(std::uint64_t id) {
    {
        std::lock_guard guard(worker->lock);
        const auto it = std::find_if(worker->incoming.begin(), worker->incoming.end(),
                                     [id](const Worker::Job& job) { return job.id == id; });
        // The worker has not seen this job yet, so it is removed here and no wake-up is needed.
        if (it != worker->incoming.end()) {
            worker->incoming.erase(it);
            --worker->inFlight;
            return;
        }
        worker->cancels.push_back(id);
    }
    worker->Wake();
}

void HttpClient::CancelAll() {
    {
        std::lock_guard guard(worker->lock);
        worker->inFlight -= worker->incoming.size();
        worker->incoming.clear();
        // Single cancels are covered by the cancel-all, so they can go. A job started after this
        // block lands in the emptied queue and is kept.
        worker->cancels.clear();
        worker->cancelAll = true;
    }
    worker->Wake();
}

void HttpClient::Poke() {
    worker->Wake();
}

std::size_t HttpClient::InFlight() const {
    return worker->inFlight.load();
}
