#pragma once

// The step of a transfer that the processor's next acknowledgement completes.
// Each state keeps its fixed number (7 is not one).
enum class PendingOperation : int {
    None = 0,
    Recall = 1,                   // recall sent: its acknowledgement starts the image read
    StoreNameSent = 2,            // the preset name sent: its acknowledgement sends the store
    FactoryDefault = 3,           // its acknowledgement starts the full re-read
    StoredPresetSelected = 4,     // a stored preset selected: its acknowledgement reads page 0
    UnitFileNextPreset = 5,       // unit-file info written: its acknowledgement sends the next preset
    Reread = 6,                   // after a channel copy or a link change: its acknowledgement re-reads all
    Locked = 8,                   // processor locked: the unlock prompt comes from its timer
    StoreFinished = 9,            // store sent: its acknowledgement ends the store
    UnitFileDownloadStarted = 10, // factory default before a unit-file download
};

// Whether a loaded preset file still waits for the level reply that closes
// its progress dialog (queued behind the file's commands).
enum class FileLoadState : int {
    Idle = 0,
    AwaitingLevels = 12,
};
