<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>AboutWindow</name>
    <message>
        <source>About Tarn ...</source>
        <translation>Informazioni su Tarn ...</translation>
    </message>
    <message>
        <source>Tarn 1.2 for Windows 95</source>
        <translation>Tarn 1.2 per Windows 95</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Chiudi</translation>
    </message>
</context>
<context>
    <name>Accessibility</name>
    <message>
        <source>Files</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Cartelle</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Unità</translation>
    </message>
    <message>
        <source>Open padlock</source>
        <translation>Lucchetto aperto</translation>
    </message>
    <message>
        <source>Closed padlock</source>
        <translation>Lucchetto chiuso</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informazione</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>%1 menu</source>
        <translation>menu %1</translation>
    </message>
    <message>
        <source>key ID %1</source>
        <translation>ID chiave %1</translation>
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
        <translation>Aggiungi una chiave a un portachiavi</translation>
    </message>
    <message>
        <source>(Key Ring) :</source>
        <translation>(Portachiavi):</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annulla</translation>
    </message>
</context>
<context>
    <name>BrowseWindow</name>
    <message>
        <source>Path to PGP.EXE</source>
        <translation>Percorso di PGP.EXE</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annulla</translation>
    </message>
</context>
<context>
    <name>DecryptWindow</name>
    <message>
        <source>Decrypt a File</source>
        <translation>Decifra un file</translation>
    </message>
    <message>
        <source>&amp;Leave Signature Intact</source>
        <translation>&amp;Lascia la firma intatta</translation>
    </message>
    <message>
        <source>&amp;Separate Signature and Store it</source>
        <translation>&amp;Separa e salva la firma</translation>
    </message>
    <message>
        <source>&amp;View on Screen</source>
        <translation>&amp;Visualizza</translation>
    </message>
    <message>
        <source>Save to Original &amp;File Name</source>
        <translation>Nome &amp;file originale</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annulla</translation>
    </message>
</context>
<context>
    <name>EncryptWindow</name>
    <message>
        <source>Encrypt a File </source>
        <translation>Cifra un file</translation>
    </message>
    <message>
        <source>&amp;ASCII Output</source>
        <translation>Output &amp;ASCII</translation>
    </message>
    <message>
        <source>&amp;Wipe Out the Original</source>
        <translation>&amp;Distruggi l&apos;originale</translation>
    </message>
    <message>
        <source>&amp;Sign the Output</source>
        <translation>&amp;Firma l&apos;output</translation>
    </message>
    <message>
        <source>&amp;Idea (TM) Encryption</source>
        <translation>Cifratura &amp;Idea (TM)</translation>
    </message>
    <message>
        <source>User(s) ID</source>
        <translation>ID utente</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnulla</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>File Name:</source>
        <translation>Nome file:</translation>
    </message>
</context>
<context>
    <name>KeyDialogs</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnulla</translation>
    </message>
    <message>
        <source>User ID :</source>
        <translation>ID utente:</translation>
    </message>
    <message>
        <source>(Key Ring) :</source>
        <translation>(Portachiavi):</translation>
    </message>
    <message>
        <source>Remove a Key from KeyRing</source>
        <translation>Rimuovi una chiave dal portachiavi</translation>
    </message>
    <message>
        <source>&amp;Zrusit</source>
        <translation>&amp;Annulla</translation>
    </message>
    <message>
        <source>Change Password or User ID</source>
        <translation>Cambia passphrase o ID utente</translation>
    </message>
    <message>
        <source>Edit User Trust Parameters</source>
        <translation>Modifica i valori di fiducia</translation>
    </message>
    <message>
        <source>View the Contents of a KeyRing</source>
        <translation>Mostra il contenuto di un portachiavi</translation>
    </message>
    <message>
        <source>(User ID) :</source>
        <translation>(ID utente):</translation>
    </message>
    <message>
        <source>Remove User&apos;s Signature on a KeyRing</source>
        <translation>Rimuovi la firma di un utente da un portachiavi</translation>
    </message>
    <message>
        <source>Sign Someone&apos;s Public Key</source>
        <translation>Firma la chiave pubblica di un altro</translation>
    </message>
    <message>
        <source>His/Her User ID :</source>
        <translation>ID dell&apos;altro:</translation>
    </message>
    <message>
        <source>(Your User ID) :</source>
        <translation>(Proprio ID):</translation>
    </message>
    <message>
        <source>Extract a Key to a File</source>
        <translation>Esporta una chiave in un file</translation>
    </message>
    <message>
        <source>(Key File) :</source>
        <translation>(File chiave):</translation>
    </message>
    <message>
        <source>&amp;Ascii Output</source>
        <translation>Output &amp;ASCII</translation>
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
        <translation>&amp;Genera nuova chiave</translation>
    </message>
    <message>
        <source>&amp;Add Key</source>
        <translation>&amp;Aggiungi chiave</translation>
    </message>
    <message>
        <source>&amp;Remove Key</source>
        <translation>&amp;Rimuovi chiave</translation>
    </message>
    <message>
        <source>&amp;Change UserID or Password</source>
        <translation>&amp;Cambia ID o passphrase</translation>
    </message>
    <message>
        <source>&amp;Extract Key </source>
        <translation>&amp;Esporta chiave</translation>
    </message>
    <message>
        <source>&amp;View Keys</source>
        <translation>&amp;Mostra chiavi</translation>
    </message>
    <message>
        <source>C&amp;heck Signatures</source>
        <translation>&amp;Verifica firme</translation>
    </message>
    <message>
        <source>&amp;Sign a Key</source>
        <translation>&amp;Firma una chiave</translation>
    </message>
    <message>
        <source>Re&amp;move Signature</source>
        <translation>Rimuovi &amp;una firma</translation>
    </message>
    <message>
        <source>Edit &amp;User Trust Parameters</source>
        <translation>Modifica la fi&amp;ducia</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>C&amp;hiudi</translation>
    </message>
    <message>
        <source>Key Management</source>
        <translation>Gestione chiavi</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Open &amp;Notepad</source>
        <translation>Apri &amp;Blocco note</translation>
    </message>
    <message>
        <source>Open &amp;WordPad</source>
        <translation>Apri &amp;WordPad</translation>
    </message>
    <message>
        <source>Wipe &amp;Out a File ...</source>
        <translation>&amp;Distruggi un file ...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Esci</translation>
    </message>
    <message>
        <source>&amp;PGP Operations</source>
        <translation>Operazioni &amp;PGP</translation>
    </message>
    <message>
        <source>&amp;Encrypt a File ...</source>
        <translation>&amp;Cifra un file ...</translation>
    </message>
    <message>
        <source>&amp;Decrypt a File ...</source>
        <translation>&amp;Decifra un file ...</translation>
    </message>
    <message>
        <source>&amp;Sign a File ...</source>
        <translation>&amp;Firma un file ...</translation>
    </message>
    <message>
        <source>&amp;Key Management</source>
        <translation>&amp;Gestione chiavi</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Impostazioni</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aiuto</translation>
    </message>
    <message>
        <source>Tarn  &amp;Help ...</source>
        <translation>&amp;Guida di Tarn ...</translation>
    </message>
    <message>
        <source>PGP &amp;User&apos;s Guide Vol 1 ...</source>
        <translation>Manuale utente di PGP vol. &amp;1 ...</translation>
    </message>
    <message>
        <source>PGP U&amp;ser&apos;s Guide Vol 2 ... </source>
        <translation>Manuale utente di PGP vol. &amp;2 ...</translation>
    </message>
    <message>
        <source>&amp;About Tarn ...</source>
        <translation>&amp;Informazioni su Tarn ...</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>There is no file %1.</source>
        <translation>Il file %1 non esiste.</translation>
    </message>
    <message>
        <source>%1 is a folder. Tarn acts on one file at a time.</source>
        <translation>%1 è una cartella. Tarn lavora su un file alla volta.</translation>
    </message>
    <message>
        <source>%1 is not a file: it is a pipe, a device or a socket. Tarn acts on files only.</source>
        <translation>%1 non è un file: è una pipe, un dispositivo o un socket. Tarn lavora solo sui file.</translation>
    </message>
    <message>
        <source>Tarn may not read the file %1.</source>
        <translation>Tarn non ha il permesso di leggere il file %1.</translation>
    </message>
    <message>
        <source>Tarn takes one file at a time. Please drop a single file.</source>
        <translation>Tarn accetta un file alla volta. Rilasciare un solo file.</translation>
    </message>
    <message>
        <source>a text editor</source>
        <translation>un editor di testo</translation>
    </message>
    <message>
        <source>a word processor or text editor</source>
        <translation>un elaboratore di testi o un editor di testo</translation>
    </message>
    <message>
        <source>Tarn&apos;s help</source>
        <translation>la guida di Tarn</translation>
    </message>
    <message>
        <source>the guide to PGP command lines</source>
        <translation>la guida alle righe di comando di PGP</translation>
    </message>
    <message>
        <source>GnuPG&apos;s manual</source>
        <translation>il manuale di GnuPG</translation>
    </message>
    <message>
        <source>Tarn could not find a program on this computer to open %1.</source>
        <translation>Tarn non ha trovato su questo computer un programma per aprire %1.</translation>
    </message>
    <message>
        <source> It is the file %1.</source>
        <translation> Si tratta del file %1.</translation>
    </message>
    <message>
        <source> In a terminal, &apos;man %1&apos; shows it too.</source>
        <translation> In un terminale lo mostra anche «man %1».</translation>
    </message>
    <message>
        <source>Tarn found an Error</source>
        <translation>Tarn ha trovato un errore</translation>
    </message>
    <message>
        <source>Missing Information</source>
        <translation>Informazioni mancanti</translation>
    </message>
    <message>
        <source>Tarn has a problem</source>
        <translation>Tarn ha un problema</translation>
    </message>
    <message>
        <source>Tarn Settings</source>
        <translation>Impostazioni di Tarn</translation>
    </message>
    <message>
        <source>Error while trying to read settings from TARN.INI file</source>
        <translation>Errore durante la lettura delle impostazioni dal file TARN.INI</translation>
    </message>
    <message>
        <source>Error while trying to save settings to TARN.INI file</source>
        <translation>Errore durante il salvataggio delle impostazioni nel file TARN.INI</translation>
    </message>
    <message>
        <source>File Error while trying to read SRUN.BAT</source>
        <translation>Errore di file durante la lettura di SRUN.BAT</translation>
    </message>
    <message>
        <source>File Error while writting PGP Path to SRUN.BAT</source>
        <translation>Errore di file durante la scrittura del percorso di PGP in SRUN.BAT</translation>
    </message>
    <message>
        <source>Since PGP is executed in DOS, its path cannot contain a space. Please either type the DOS name of the directory (e.g. C:\PROGRA~1\PGP.EXE for C:\Program Files\PGP.EXE) or add the directory to your path in AUTOEXEC.BAT and type only PGP.EXE here.</source>
        <translation>Poiché PGP viene eseguito in DOS, il suo percorso non può contenere spazi. Digitare il nome DOS della directory (ad es. C:\PROGRA~1\PGP.EXE per C:\Program Files\PGP.EXE) oppure aggiungere la directory al percorso in AUTOEXEC.BAT e digitare qui solo PGP.EXE.</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Errore di file</translation>
    </message>
    <message>
        <source>Error while initializing Tarn</source>
        <translation>Errore durante l&apos;avvio di Tarn</translation>
    </message>
    <message>
        <source>Settings were saved</source>
        <translation>Le impostazioni sono state salvate</translation>
    </message>
    <message>
        <source>Please type in the file name</source>
        <translation>Digitare il nome del file</translation>
    </message>
    <message>
        <source>Please type in the name of the user for whom you are encrypting the file.</source>
        <translation>Digitare il nome dell&apos;utente per cui si cifra il file.</translation>
    </message>
    <message>
        <source>Please type in the file name.</source>
        <translation>Digitare il nome del file.</translation>
    </message>
    <message>
        <source>This file name cannot be passed on exactly as it is typed, so nothing was started. Please choose the file from the file list.</source>
        <translation>Questo nome di file non può essere passato esattamente come è stato digitato, quindi non è stato avviato nulla. Scegliere il file dall&apos;elenco dei file.</translation>
    </message>
    <message>
        <source>PGP receives only nine words after the launcher script, and this command has more, so it was not started. Please shorten the list of user IDs.</source>
        <translation>PGP riceve solo nove parole dopo lo script di avvio e questo comando ne ha di più, quindi non è stato avviato. Accorciare l&apos;elenco degli ID utente.</translation>
    </message>
    <message>
        <source>Tarn already runs in %1 but does not answer. No second Tarn was started, since the two would both write tarn.ini there. Close the Tarn that runs (or end it if it hangs), then start Tarn again.</source>
        <translation>Tarn è già in esecuzione in %1 ma non risponde. Non è stato avviato un secondo Tarn, poiché entrambi scriverebbero lì tarn.ini. Chiudere il Tarn in esecuzione (o terminarlo se è bloccato), quindi avviare di nuovo Tarn.</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Path to PGP.EXE</source>
        <translation>Percorso di PGP.EXE</translation>
    </message>
    <message>
        <source>Defaults for Encryption Window</source>
        <translation>Predefiniti per cifrare</translation>
    </message>
    <message>
        <source>Defaults for Decryption Window</source>
        <translation>Predefiniti per decifrare</translation>
    </message>
    <message>
        <source>Defaults for Signing Files</source>
        <translation>Predefiniti per firmare</translation>
    </message>
    <message>
        <source>Defaults for Extracting Keys</source>
        <translation>Predefiniti per esportare</translation>
    </message>
    <message>
        <source>&amp;ASCII Output</source>
        <translation>Output &amp;ASCII</translation>
    </message>
    <message>
        <source>&amp;Wipe Out the Original</source>
        <translation>&amp;Distruggi l&apos;originale</translation>
    </message>
    <message>
        <source>&amp;Sign the output</source>
        <translation>&amp;Firma l&apos;output</translation>
    </message>
    <message>
        <source>&amp;Idea (TM) encryption</source>
        <translation>Cifratura &amp;Idea (TM)</translation>
    </message>
    <message>
        <source>&amp;Leave Signature Intact</source>
        <translation>&amp;Lascia la firma intatta</translation>
    </message>
    <message>
        <source>&amp;View on Screen</source>
        <translation>&amp;Visualizza</translation>
    </message>
    <message>
        <source>S&amp;eparate Signature and Store it</source>
        <translation>&amp;Separa e salva la firma</translation>
    </message>
    <message>
        <source>Save to Original &amp;File Name</source>
        <translation>&amp;Nome file originale</translation>
    </message>
    <message>
        <source>Se&amp;parate Signature</source>
        <translation>Firma se&amp;parata</translation>
    </message>
    <message>
        <source>ASCII &amp;Output</source>
        <translation>Output AS&amp;CII</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>&amp;Browse ...</source>
        <translation>Sfo&amp;glia ...</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Ann&amp;ulla</translation>
    </message>
</context>
<context>
    <name>SignWindow</name>
    <message>
        <source>Sign a File</source>
        <translation>Firma un file</translation>
    </message>
    <message>
        <source>&amp;Separate Signature from Message</source>
        <translation>Firma &amp;separata dal messaggio</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annulla</translation>
    </message>
</context>
<context>
    <name>WipeWindow</name>
    <message>
        <source>Wipe Out a File</source>
        <translation>Distruggi un file</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annulla</translation>
    </message>
</context>
</TS>
