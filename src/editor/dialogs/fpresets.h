#pragma once

#include <QByteArray>
#include <QDialog>

#include <vector>

class Connection;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TfmStoreName;

// The store list (U01..U30) and the recall list (F00, U01..U30). Both are
// the editor's record of the processor's preset names: each row holds one
// 14-byte name. Choosing a row opens the name dialog for it; the list stays
// open behind.
class TfmPresetList : public QDialog
{
    Q_OBJECT
public:
    // Puts a name into one row (rows from 0). A row outside the list is
    // refused; a name is cut or completed with blanks to 14 bytes.
    void SetPresetName(int row, const QByteArray &name);
    QByteArray PresetName(int row) const;
    int RowCount() const { return int(m_names.size()); }
    bool IsStoreList() const { return m_store; }

    void SetNameDialog(TfmStoreName *dialog) { m_nameDialog = dialog; }
    // Shows the list, window-modal, without a loop of its own.
    void ShowModal();

    QLabel *lPresetSelect;

public slots:
    void reject() override;

protected:
    TfmPresetList(bool store, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    // A row was chosen (rows from 0).
    void vledPresetNameSelectCell(int row);
    void bnCancelClick();
    void ShowRow(int row);
    QString CaptionKey() const;

    QTableWidget *vledPresetName;
    QPushButton *bnCancel;

    bool m_store;
    std::vector<QByteArray> m_names;
    TfmStoreName *m_nameDialog = nullptr;
};

class TfmStorePreset : public TfmPresetList
{
    Q_OBJECT
public:
    explicit TfmStorePreset(QWidget *parent = nullptr)
        : TfmPresetList(true, parent) {}
};

class TfmRecallPreset : public TfmPresetList
{
    Q_OBJECT
public:
    explicit TfmRecallPreset(QWidget *parent = nullptr)
        : TfmPresetList(false, parent) {}
};

// The name of one preset: in store mode the name to store it under, in
// recall mode only shown. Shown in front of the list that opened it.
class TfmStoreName : public QDialog
{
    Q_OBJECT
public:
    TfmStoreName(Connection &connection, TfmStorePreset &store, TfmRecallPreset &recall);

    void SetPresetName(const QByteArray &name);
    void SetPresetIndex(int index) { PresetIndex = index; }
    void SetStoreMode(bool store) { StoreMode = store; }
    // The line that names the preset ("U05 : ").
    void SetTitle(const QString &text);
    int GetPresetIndex() const { return PresetIndex; }
    bool IsStoreMode() const { return StoreMode; }
    // Shows the dialog in front of `list`, which stays open.
    void ShowFor(TfmPresetList *list);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnOKClick();
    void bnCancelClick();

    QLabel *lblPresetName;
    QLabel *lTitle;
    QLineEdit *edName;
    QPushButton *btnOK;
    QPushButton *bnCancel;

    Connection &m_conn;
    TfmStorePreset &m_storeList;
    TfmRecallPreset &m_recallList;
    int PresetIndex = 0;
    bool StoreMode = false;
};
