<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutWindow</name>
    <message>
        <source>About Tarn ...</source>
        <translation>Über Tarn ...</translation>
    </message>
    <message>
        <source>Tarn 1.2 for Windows 95</source>
        <translation>Tarn 1.2 für Windows 95</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>Accessibility</name>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Laufwerke</translation>
    </message>
    <message>
        <source>Open padlock</source>
        <translation>Offenes Vorhängeschloss</translation>
    </message>
    <message>
        <source>Closed padlock</source>
        <translation>Geschlossenes Vorhängeschloss</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>%1 menu</source>
        <translation>Menü %1</translation>
    </message>
    <message>
        <source>key ID %1</source>
        <translation>Schlüssel-ID %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>AddKeyWindow</name>
    <message>
        <source>Add a Key to a KeyRing</source>
        <translation>Schlüssel zum Schlüsselbund hinzufügen</translation>
    </message>
    <message>
        <source>(Key Ring) :</source>
        <translation>Schl.-Bund:</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>BrowseWindow</name>
    <message>
        <source>Path to PGP.EXE</source>
        <translation>Pfad zu PGP.EXE</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>DecryptWindow</name>
    <message>
        <source>Decrypt a File</source>
        <translation>Datei entschlüsseln</translation>
    </message>
    <message>
        <source>&amp;Leave Signature Intact</source>
        <translation>Signatur &amp;belassen</translation>
    </message>
    <message>
        <source>&amp;Separate Signature and Store it</source>
        <translation>Signatur &amp;extra speichern</translation>
    </message>
    <message>
        <source>&amp;View on Screen</source>
        <translation>An&amp;zeigen</translation>
    </message>
    <message>
        <source>Save to Original &amp;File Name</source>
        <translation>Original&amp;namen verwenden</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>EncryptWindow</name>
    <message>
        <source>Encrypt a File </source>
        <translation>Datei verschlüsseln</translation>
    </message>
    <message>
        <source>&amp;ASCII Output</source>
        <translation>&amp;ASCII-Hülle</translation>
    </message>
    <message>
        <source>&amp;Wipe Out the Original</source>
        <translation>Original &amp;löschen</translation>
    </message>
    <message>
        <source>&amp;Sign the Output</source>
        <translation>&amp;Signieren</translation>
    </message>
    <message>
        <source>&amp;Idea (TM) Encryption</source>
        <translation>Mit &amp;Idea (TM)</translation>
    </message>
    <message>
        <source>User(s) ID</source>
        <translation>Benutzer-ID(s)</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;bbrechen</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>File Name:</source>
        <translation>Dateiname:</translation>
    </message>
</context>
<context>
    <name>KeyDialogs</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;bbrechen</translation>
    </message>
    <message>
        <source>User ID :</source>
        <translation>Benutzer-ID:</translation>
    </message>
    <message>
        <source>(Key Ring) :</source>
        <translation>Schlüsselbund:</translation>
    </message>
    <message>
        <source>Remove a Key from KeyRing</source>
        <translation>Schlüssel aus dem Schlüsselbund entfernen</translation>
    </message>
    <message>
        <source>&amp;Zrusit</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Change Password or User ID</source>
        <translation>Passwort oder Benutzer-ID ändern</translation>
    </message>
    <message>
        <source>Edit User Trust Parameters</source>
        <translation>Vertrauen in Benutzer bearbeiten</translation>
    </message>
    <message>
        <source>View the Contents of a KeyRing</source>
        <translation>Inhalt eines Schlüsselbunds anzeigen</translation>
    </message>
    <message>
        <source>(User ID) :</source>
        <translation>(Benutzer-ID):</translation>
    </message>
    <message>
        <source>Remove User&apos;s Signature on a KeyRing</source>
        <translation>Signatur eines Benutzers im Schlüsselbund entfernen</translation>
    </message>
    <message>
        <source>Sign Someone&apos;s Public Key</source>
        <translation>Öffentlichen Schlüssel eines anderen signieren</translation>
    </message>
    <message>
        <source>His/Her User ID :</source>
        <translation>Seine/Ihre ID:</translation>
    </message>
    <message>
        <source>(Your User ID) :</source>
        <translation>(Eigene ID):</translation>
    </message>
    <message>
        <source>Extract a Key to a File</source>
        <translation>Schlüssel in eine Datei exportieren</translation>
    </message>
    <message>
        <source>(Key File) :</source>
        <translation>(Datei):</translation>
    </message>
    <message>
        <source>&amp;Ascii Output</source>
        <translation>&amp;ASCII-Hülle</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>KeyPanelWindow</name>
    <message>
        <source>&amp;Generate New Key</source>
        <translation>Neuen Schlüssel &amp;erzeugen</translation>
    </message>
    <message>
        <source>&amp;Add Key</source>
        <translation>Schlüssel &amp;hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Remove Key</source>
        <translation>Schlüssel ent&amp;fernen</translation>
    </message>
    <message>
        <source>&amp;Change UserID or Password</source>
        <translation>&amp;Benutzer-ID/Passwort ändern</translation>
    </message>
    <message>
        <source>&amp;Extract Key </source>
        <translation>Schlüssel e&amp;xportieren</translation>
    </message>
    <message>
        <source>&amp;View Keys</source>
        <translation>Schlüssel &amp;anzeigen</translation>
    </message>
    <message>
        <source>C&amp;heck Signatures</source>
        <translation>Signaturen &amp;prüfen</translation>
    </message>
    <message>
        <source>&amp;Sign a Key</source>
        <translation>Schlüssel &amp;signieren</translation>
    </message>
    <message>
        <source>Re&amp;move Signature</source>
        <translation>Signatur entfe&amp;rnen</translation>
    </message>
    <message>
        <source>Edit &amp;User Trust Parameters</source>
        <translation>&amp;Vertrauen bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Key Management</source>
        <translation>Schlüsselverwaltung</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Open &amp;Notepad</source>
        <translation>&amp;Editor öffnen</translation>
    </message>
    <message>
        <source>Open &amp;WordPad</source>
        <translation>&amp;WordPad öffnen</translation>
    </message>
    <message>
        <source>Wipe &amp;Out a File ...</source>
        <translation>Datei sicher &amp;löschen ...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;PGP Operations</source>
        <translation>&amp;PGP-Aktionen</translation>
    </message>
    <message>
        <source>&amp;Encrypt a File ...</source>
        <translation>Datei &amp;verschlüsseln ...</translation>
    </message>
    <message>
        <source>&amp;Decrypt a File ...</source>
        <translation>Datei &amp;entschlüsseln ...</translation>
    </message>
    <message>
        <source>&amp;Sign a File ...</source>
        <translation>Datei &amp;signieren ...</translation>
    </message>
    <message>
        <source>&amp;Key Management</source>
        <translation>&amp;Schlüsselverwaltung</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Tarn  &amp;Help ...</source>
        <translation>&amp;Hilfe zu Tarn ...</translation>
    </message>
    <message>
        <source>PGP &amp;User&apos;s Guide Vol 1 ...</source>
        <translation>PGP-Handbuch Band &amp;1 ...</translation>
    </message>
    <message>
        <source>PGP U&amp;ser&apos;s Guide Vol 2 ... </source>
        <translation>PGP-Handbuch Band &amp;2 ...</translation>
    </message>
    <message>
        <source>&amp;About Tarn ...</source>
        <translation>Ü&amp;ber Tarn ...</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>There is no file %1.</source>
        <translation>Die Datei %1 gibt es nicht.</translation>
    </message>
    <message>
        <source>%1 is a folder. Tarn acts on one file at a time.</source>
        <translation>%1 ist ein Ordner. Tarn bearbeitet jeweils eine Datei.</translation>
    </message>
    <message>
        <source>%1 is not a file: it is a pipe, a device or a socket. Tarn acts on files only.</source>
        <translation>%1 ist keine Datei, sondern eine Pipe, ein Gerät oder ein Socket. Tarn bearbeitet nur Dateien.</translation>
    </message>
    <message>
        <source>Tarn may not read the file %1.</source>
        <translation>Tarn darf die Datei %1 nicht lesen.</translation>
    </message>
    <message>
        <source>Tarn takes one file at a time. Please drop a single file.</source>
        <translation>Tarn nimmt jeweils eine Datei an. Bitte ziehen Sie nur eine einzelne Datei hierher.</translation>
    </message>
    <message>
        <source>a text editor</source>
        <translation>einen Texteditor</translation>
    </message>
    <message>
        <source>a word processor or text editor</source>
        <translation>eine Textverarbeitung oder einen Texteditor</translation>
    </message>
    <message>
        <source>Tarn&apos;s help</source>
        <translation>die Hilfe zu Tarn</translation>
    </message>
    <message>
        <source>the guide to PGP command lines</source>
        <translation>die Anleitung zu den PGP-Befehlszeilen</translation>
    </message>
    <message>
        <source>GnuPG&apos;s manual</source>
        <translation>das Handbuch von GnuPG</translation>
    </message>
    <message>
        <source>Tarn could not find a program on this computer to open %1.</source>
        <translation>Tarn hat auf diesem Rechner kein Programm gefunden, um %1 zu öffnen.</translation>
    </message>
    <message>
        <source> It is the file %1.</source>
        <translation> Es ist die Datei %1.</translation>
    </message>
    <message>
        <source> In a terminal, &apos;man %1&apos; shows it too.</source>
        <translation> In einem Terminal zeigt »man %1« es ebenfalls an.</translation>
    </message>
    <message>
        <source>Tarn found an Error</source>
        <translation>Tarn hat einen Fehler gefunden</translation>
    </message>
    <message>
        <source>Missing Information</source>
        <translation>Fehlende Angaben</translation>
    </message>
    <message>
        <source>Tarn has a problem</source>
        <translation>Tarn hat ein Problem</translation>
    </message>
    <message>
        <source>Tarn Settings</source>
        <translation>Tarn-Einstellungen</translation>
    </message>
    <message>
        <source>Error while trying to read settings from TARN.INI file</source>
        <translation>Fehler beim Lesen der Einstellungen aus der Datei TARN.INI</translation>
    </message>
    <message>
        <source>Error while trying to save settings to TARN.INI file</source>
        <translation>Fehler beim Speichern der Einstellungen in der Datei TARN.INI</translation>
    </message>
    <message>
        <source>File Error while trying to read SRUN.BAT</source>
        <translation>Dateifehler beim Lesen von SRUN.BAT</translation>
    </message>
    <message>
        <source>File Error while writting PGP Path to SRUN.BAT</source>
        <translation>Dateifehler beim Schreiben des PGP-Pfads in SRUN.BAT</translation>
    </message>
    <message>
        <source>Since PGP is executed in DOS, its path cannot contain a space. Please either type the DOS name of the directory (e.g. C:\PROGRA~1\PGP.EXE for C:\Program Files\PGP.EXE) or add the directory to your path in AUTOEXEC.BAT and type only PGP.EXE here.</source>
        <translation>Da PGP unter DOS ausgeführt wird, darf sein Pfad kein Leerzeichen enthalten. Geben Sie entweder den DOS-Namen des Verzeichnisses ein (z. B. C:\PROGRA~1\PGP.EXE für C:\Program Files\PGP.EXE) oder nehmen Sie das Verzeichnis in AUTOEXEC.BAT in Ihren Pfad auf und geben Sie hier nur PGP.EXE ein.</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Dateifehler</translation>
    </message>
    <message>
        <source>Error while initializing Tarn</source>
        <translation>Fehler beim Starten von Tarn</translation>
    </message>
    <message>
        <source>Settings were saved</source>
        <translation>Die Einstellungen wurden gespeichert</translation>
    </message>
    <message>
        <source>Please type in the file name</source>
        <translation>Bitte geben Sie den Dateinamen ein</translation>
    </message>
    <message>
        <source>Please type in the name of the user for whom you are encrypting the file.</source>
        <translation>Bitte geben Sie den Namen des Benutzers ein, für den Sie die Datei verschlüsseln.</translation>
    </message>
    <message>
        <source>Please type in the file name.</source>
        <translation>Bitte geben Sie den Dateinamen ein.</translation>
    </message>
    <message>
        <source>This file name cannot be passed on exactly as it is typed, so nothing was started. Please choose the file from the file list.</source>
        <translation>Dieser Dateiname lässt sich nicht genau so weitergeben, wie er eingegeben ist, daher wurde nichts gestartet. Bitte wählen Sie die Datei aus der Dateiliste.</translation>
    </message>
    <message>
        <source>PGP receives only nine words after the launcher script, and this command has more, so it was not started. Please shorten the list of user IDs.</source>
        <translation>PGP erhält nach dem Startskript nur neun Wörter, dieser Befehl hat mehr und wurde daher nicht gestartet. Bitte kürzen Sie die Liste der Benutzer-IDs.</translation>
    </message>
    <message>
        <source>Tarn already runs in %1 but does not answer. No second Tarn was started, since the two would both write tarn.ini there. Close the Tarn that runs (or end it if it hangs), then start Tarn again.</source>
        <translation>Tarn läuft bereits in %1, antwortet aber nicht. Es wurde kein zweites Tarn gestartet, da beide dort tarn.ini schreiben würden. Schließen Sie das laufende Tarn (oder beenden Sie es, falls es hängt) und starten Sie Tarn dann erneut.</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Path to PGP.EXE</source>
        <translation>Pfad zu PGP.EXE</translation>
    </message>
    <message>
        <source>Defaults for Encryption Window</source>
        <translation>Vorgaben fürs Verschlüsseln</translation>
    </message>
    <message>
        <source>Defaults for Decryption Window</source>
        <translation>Vorgaben fürs Entschlüsseln</translation>
    </message>
    <message>
        <source>Defaults for Signing Files</source>
        <translation>Vorgaben fürs Signieren</translation>
    </message>
    <message>
        <source>Defaults for Extracting Keys</source>
        <translation>Vorgaben fürs Exportieren</translation>
    </message>
    <message>
        <source>&amp;ASCII Output</source>
        <translation>&amp;ASCII-Hülle</translation>
    </message>
    <message>
        <source>&amp;Wipe Out the Original</source>
        <translation>Original &amp;löschen</translation>
    </message>
    <message>
        <source>&amp;Sign the output</source>
        <translation>&amp;Signieren</translation>
    </message>
    <message>
        <source>&amp;Idea (TM) encryption</source>
        <translation>Mit &amp;Idea (TM)</translation>
    </message>
    <message>
        <source>&amp;Leave Signature Intact</source>
        <translation>Signatur &amp;belassen</translation>
    </message>
    <message>
        <source>&amp;View on Screen</source>
        <translation>An&amp;zeigen</translation>
    </message>
    <message>
        <source>S&amp;eparate Signature and Store it</source>
        <translation>Signatur &amp;extra speichern</translation>
    </message>
    <message>
        <source>Save to Original &amp;File Name</source>
        <translation>Original&amp;namen verwenden</translation>
    </message>
    <message>
        <source>Se&amp;parate Signature</source>
        <translation>Se&amp;parate Signatur</translation>
    </message>
    <message>
        <source>ASCII &amp;Output</source>
        <translation>ASCII-&amp;Hülle</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Browse ...</source>
        <translation>&amp;Durchsuchen ...</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Abbre&amp;chen</translation>
    </message>
</context>
<context>
    <name>SignWindow</name>
    <message>
        <source>Sign a File</source>
        <translation>Datei signieren</translation>
    </message>
    <message>
        <source>&amp;Separate Signature from Message</source>
        <translation>Signatur von Nachricht &amp;trennen</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
<context>
    <name>WipeWindow</name>
    <message>
        <source>Wipe Out a File</source>
        <translation>Datei sicher löschen</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
</context>
</TS>
