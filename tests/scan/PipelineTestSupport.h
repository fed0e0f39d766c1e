#pragma once
#include "ScanServiceTestSupport.h"

#include "platform/PathUtils.h"
#include "rules/RulePackLoader.h"
#include "scan/BackgroundWrites.h"
#include "scan/FullScanPipeline.h"
#include "scan/ScanPhases.h"

#include <QSemaphore>
#include <atomic>
#include <memory>
#include <mutex>

// A point inside a fake step where the worker waits for the test. Shared with
// the worker, so a test may end while a scan still waits.
class StepGate {
public:
    // Worker side: tells the test the step was reached, then waits until the
    // test releases it or the scan's token is raised. True when the token
    // was seen raised.
    bool pass(const CancelToken &cancel)
    {
        m_reached.release();
        while (!m_open.tryAcquire(1, 10)) {
            if (cancel.isCancelled()) {
                m_sawCancel = true;
                return true;
            }
        }
        return false;
    }
    // Worker side, for steps that must run to their end whatever happens.
    void passIgnoringCancel()
    {
        m_reached.release();
        m_open.acquire();
    }
    // GUI side: keeps the event loop running meanwhile, since the scan asks
    // the GUI thread for things on its way to the gate.
    bool waitReached(int timeoutMs = kHangGuardMs)
    {
        return waitUntil([this] { return m_reached.tryAcquire(1, 1); }, timeoutMs);
    }
    void release(int n = 1) { m_open.release(n); }
    bool sawCancel() const { return m_sawCancel; }

private:
    QSemaphore m_reached;
    QSemaphore m_open;
    std::atomic<bool> m_sawCancel = false;
};

// Records every distinct phase text the service shows, in order.
class PhaseRecorder : public QObject {
public:
    explicit PhaseRecorder(ScanService &service) : m_service(service)
    {
        connect(&service, &ScanService::progressChanged, this, [this] {
            const QString phase = m_service.progress().phase;
            if (phases.isEmpty() || phases.last() != phase)
                phases.append(phase);
        });
    }
    // The phases of the pipeline's own list (inventory and measuring texts
    // left out), each once in a row.
    QStringList pipelinePhases() const
    {
        QStringList known = ScanPhases::all();
        known.append(ScanPhases::similarPhotosWithLibrary());
        known.append(QStringLiteral("Stopped"));
        known.append(QStringLiteral("Error"));
        QStringList out;
        for (const QString &phase : phases) {
            if (known.contains(phase) && (out.isEmpty() || out.last() != phase))
                out.append(phase);
        }
        return out;
    }
    QStringList phases;

private:
    ScanService &m_service;
};

// A fixture home, fake outside services and a scan service that runs the
// full pipeline on them. Tests change `services` before `makeService`.
class PipelineTest : public IsolatedTest {
protected:
    void SetUp() override
    {
        services = ScanPipelineServices::defaults();
        services.mapVolume = [home = env.home()](qint64, const StepProgress &, const CancelToken &, MeasuredFolders *) {
            SpaceMapReport report = SpaceMapReport::empty();
            SpaceBucket bucket;
            bucket.id = bucket.path = home;
            bucket.title = QStringLiteral("Home");
            report.roots = {bucket};
            report.measuredBytes = 4096;
            return report;
        };
        services.readableHomeFolders = [] { return QStringList(); };
        // Detection looks at system folders (/opt, /usr/lib/jvm, …) that
        // tests never read; the version-manager tests re-root them.
        services.buildToolInventory = [](const QList<Project> &, const MeasuredFolders &, const CancelToken &) {
            return ToolInventoryReport();
        };
        services.loadRulePacks = [this] { return RulePackLoader::loadAll(packSources()); };
        // Sizes of fixture entries too large to write: path -> size.
        services.directorySize = [this, real = services.directorySize](const QString &path,
                                                                     const StepProgress &progress,
                                                                     const CancelToken &cancel) {
            sized.append(path);
            if (inflated.contains(path))
                return inflated.value(path);
            return real(path, progress, cancel);
        };
        services.fileAllocatedSize = [this, real = services.fileAllocatedSize](const QString &path) {
            sized.append(path);
            return inflated.contains(path) ? inflated.value(path) : real(path);
        };
    }

    void TearDown() override
    {
        if (service && service->isScanning())
            service->stop();
        // Let a stopped worker reach its end before the fixture goes.
        waitUntil([this] { return ended->load() >= started; });
        recorder.reset();
        service.reset();
        InventoryServices::setShared(InventoryServices::unavailable());
    }

    RulePackSources packSources() const { return {env.path("packs"), QString(), QString()}; }
    // One pack file of the fixture: its rules given as YAML list items.
    void writePack(const QString &name, const QByteArray &rulesYaml)
    {
        env.writeText("packs/RulePacks/" + name + ".yaml",
                      "id: " + name.toUtf8() + "\nname: " + name.toUtf8() + "\nversion: 1\nrules:\n" + rulesYaml);
    }

    void makeService(std::optional<ScanServiceEnvironment> environment = std::nullopt)
    {
        const ScanPipeline inner = FullScanPipeline::make(services);
        auto ended = this->ended;
        service = std::make_unique<ScanService>(environment.value_or(volume.environment()), [inner, ended](ScanRun &run,
                                                                                     const ScanInputs &inputs) {
            struct Count {
                std::shared_ptr<std::atomic<int>> ended;
                ~Count() { ++*ended; }
            } count{ended};
            inner(run, inputs);
        });
        recorder = std::make_unique<PhaseRecorder>(*service);
    }

    void start()
    {
        ++started;
        service->startScan();
        // The stop that every start begins with is the old scan's end.
        recorder->phases.clear();
    }
    // Starts a scan and waits until it has ended (done, stopped or failed).
    bool scanToEnd()
    {
        if (!service)
            makeService();
        start();
        return waitForEnd();
    }
    // The end of the scan, and the writes it left for the background writer.
    bool waitForEnd(int timeoutMs = kHangGuardMs)
    {
        const bool done =
            waitUntil([this] { return ended->load() >= started && !service->isScanning(); }, timeoutMs);
        BackgroundWrites::waitForDone();
        return done;
    }

    QString home(const QString &relative = QString()) const
    {
        return relative.isEmpty() ? env.home() : env.home() + "/" + relative;
    }
    // A file of `bytes` below the home folder; its allocated size.
    qint64 homeFile(const QString &relative, qint64 bytes)
    {
        return allocatedBytesOf(env.makeFile("home/" + relative, bytes));
    }

    const Finding *findingAt(const QString &path) const
    {
        for (const Finding &finding : service->findings()) {
            if (finding.path == path)
                return &finding;
        }
        return nullptr;
    }
    QStringList findingPaths() const
    {
        QStringList paths;
        for (const Finding &finding : service->findings())
            paths.append(finding.path);
        return paths;
    }

    FakeVolume volume;
    ScanPipelineServices services;
    QHash<QString, qint64> inflated;
    QStringList sized; // every path handed to the sizing, in order (worker side)
    std::unique_ptr<ScanService> service;
    std::unique_ptr<PhaseRecorder> recorder;
    std::shared_ptr<std::atomic<int>> ended = std::make_shared<std::atomic<int>>(0);
    int started = 0;
};
