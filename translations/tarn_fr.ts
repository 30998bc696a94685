<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AboutWindow</name>
    <message>
        <source>About Tarn ...</source>
        <translation>À propos de Tarn ...</translation>
    </message>
    <message>
        <source>Tarn 1.2 for Windows 95</source>
        <translation>Tarn 1.2 (Windows 95)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
</context>
<context>
    <name>Accessibility</name>
    <message>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Lecteurs</translation>
    </message>
    <message>
        <source>Open padlock</source>
        <translation>Cadenas ouvert</translation>
    </message>
    <message>
        <source>Closed padlock</source>
        <translation>Cadenas fermé</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>%1 menu</source>
        <translation>menu %1</translation>
    </message>
    <message>
        <source>key ID %1</source>
        <translation>ID de clef %1</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1 : %2</translation>
    </message>
</context>
<context>
    <name>AddKeyWindow</name>
    <message>
        <source>Add a Key to a KeyRing</source>
        <translation>Ajouter une clef à un porte-clefs</translation>
    </message>
    <message>
        <source>(Key Ring) :</source>
        <translation>(Porte-clefs) :</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnuler</translation>
    </message>
</context>
<context>
    <name>BrowseWindow</name>
    <message>
        <source>Path to PGP.EXE</source>
        <translation>Chemin de PGP.EXE</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnuler</translation>
    </message>
</context>
<context>
    <name>DecryptWindow</name>
    <message>
        <source>Decrypt a File</source>
        <translation>Déchiffrer un fichier</translation>
    </message>
    <message>
        <source>&amp;Leave Signature Intact</source>
        <translation>&amp;Laisser la signature</translation>
    </message>
    <message>
        <source>&amp;Separate Signature and Store it</source>
        <translation>Séparer et &amp;garder la signature</translation>
    </message>
    <message>
        <source>&amp;View on Screen</source>
        <translation>Affic&amp;her à l&apos;écran</translation>
    </message>
    <message>
        <source>Save to Original &amp;File Name</source>
        <translation>Nom de &amp;fichier d&apos;origine</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnuler</translation>
    </message>
</context>
<context>
    <name>EncryptWindow</name>
    <message>
        <source>Encrypt a File </source>
        <translation>Chiffrer un fichier</translation>
    </message>
    <message>
        <source>&amp;ASCII Output</source>
        <translation>Sortie &amp;ASCII</translation>
    </message>
    <message>
        <source>&amp;Wipe Out the Original</source>
        <translation>&amp;Détruire l&apos;original</translation>
    </message>
    <message>
        <source>&amp;Sign the Output</source>
        <translation>&amp;Signer la sortie</translation>
    </message>
    <message>
        <source>&amp;Idea (TM) Encryption</source>
        <translation>Chiffrement &amp;Idea (TM)</translation>
    </message>
    <message>
        <source>User(s) ID</source>
        <translation>Identité(s)</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnuler</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>File Name:</source>
        <translation>Fichier :</translation>
    </message>
</context>
<context>
    <name>KeyDialogs</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnuler</translation>
    </message>
    <message>
        <source>User ID :</source>
        <translation>Identité :</translation>
    </message>
    <message>
        <source>(Key Ring) :</source>
        <translation>(Porte-clefs) :</translation>
    </message>
    <message>
        <source>Remove a Key from KeyRing</source>
        <translation>Retirer une clef du porte-clefs</translation>
    </message>
    <message>
        <source>&amp;Zrusit</source>
        <translation>A&amp;nnuler</translation>
    </message>
    <message>
        <source>Change Password or User ID</source>
        <translation>Changer la phrase secrète ou l&apos;identité</translation>
    </message>
    <message>
        <source>Edit User Trust Parameters</source>
        <translation>Modifier la confiance accordée</translation>
    </message>
    <message>
        <source>View the Contents of a KeyRing</source>
        <translation>Afficher le contenu d&apos;un porte-clefs</translation>
    </message>
    <message>
        <source>(User ID) :</source>
        <translation>(Identité) :</translation>
    </message>
    <message>
        <source>Remove User&apos;s Signature on a KeyRing</source>
        <translation>Retirer la signature d&apos;un utilisateur d&apos;un porte-clefs</translation>
    </message>
    <message>
        <source>Sign Someone&apos;s Public Key</source>
        <translation>Signer la clef publique de quelqu&apos;un</translation>
    </message>
    <message>
        <source>His/Her User ID :</source>
        <translation>Son identité :</translation>
    </message>
    <message>
        <source>(Your User ID) :</source>
        <translation>(Votre identité) :</translation>
    </message>
    <message>
        <source>Extract a Key to a File</source>
        <translation>Exporter une clef dans un fichier</translation>
    </message>
    <message>
        <source>(Key File) :</source>
        <translation>(Fichier) :</translation>
    </message>
    <message>
        <source>&amp;Ascii Output</source>
        <translation>Sortie &amp;ASCII</translation>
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
        <translation>&amp;Générer une clef</translation>
    </message>
    <message>
        <source>&amp;Add Key</source>
        <translation>&amp;Ajouter une clef</translation>
    </message>
    <message>
        <source>&amp;Remove Key</source>
        <translation>&amp;Retirer une clef</translation>
    </message>
    <message>
        <source>&amp;Change UserID or Password</source>
        <translation>&amp;Changer identité ou phrase</translation>
    </message>
    <message>
        <source>&amp;Extract Key </source>
        <translation>&amp;Exporter une clef</translation>
    </message>
    <message>
        <source>&amp;View Keys</source>
        <translation>A&amp;fficher les clefs</translation>
    </message>
    <message>
        <source>C&amp;heck Signatures</source>
        <translation>&amp;Vérifier les signatures</translation>
    </message>
    <message>
        <source>&amp;Sign a Key</source>
        <translation>&amp;Signer une clef</translation>
    </message>
    <message>
        <source>Re&amp;move Signature</source>
        <translation>Retirer une signat&amp;ure</translation>
    </message>
    <message>
        <source>Edit &amp;User Trust Parameters</source>
        <translation>Modifier la co&amp;nfiance</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Fer&amp;mer</translation>
    </message>
    <message>
        <source>Key Management</source>
        <translation>Gestion des clefs</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>Open &amp;Notepad</source>
        <translation>Ouvrir le &amp;Bloc-notes</translation>
    </message>
    <message>
        <source>Open &amp;WordPad</source>
        <translation>Ouvrir &amp;WordPad</translation>
    </message>
    <message>
        <source>Wipe &amp;Out a File ...</source>
        <translation>&amp;Détruire un fichier ...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;PGP Operations</source>
        <translation>Opérations &amp;PGP</translation>
    </message>
    <message>
        <source>&amp;Encrypt a File ...</source>
        <translation>&amp;Chiffrer un fichier ...</translation>
    </message>
    <message>
        <source>&amp;Decrypt a File ...</source>
        <translation>&amp;Déchiffrer un fichier ...</translation>
    </message>
    <message>
        <source>&amp;Sign a File ...</source>
        <translation>&amp;Signer un fichier ...</translation>
    </message>
    <message>
        <source>&amp;Key Management</source>
        <translation>&amp;Gestion des clefs</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>Para&amp;mètres</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>Tarn  &amp;Help ...</source>
        <translation>&amp;Aide de Tarn ...</translation>
    </message>
    <message>
        <source>PGP &amp;User&apos;s Guide Vol 1 ...</source>
        <translation>Guide de l&apos;utilisateur PGP vol. &amp;1 ...</translation>
    </message>
    <message>
        <source>PGP U&amp;ser&apos;s Guide Vol 2 ... </source>
        <translation>Guide de l&apos;utilisateur PGP vol. &amp;2 ...</translation>
    </message>
    <message>
        <source>&amp;About Tarn ...</source>
        <translation>À &amp;propos de Tarn ...</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>There is no file %1.</source>
        <translation>Le fichier %1 n&apos;existe pas.</translation>
    </message>
    <message>
        <source>%1 is a folder. Tarn acts on one file at a time.</source>
        <translation>%1 est un dossier. Tarn traite un seul fichier à la fois.</translation>
    </message>
    <message>
        <source>%1 is not a file: it is a pipe, a device or a socket. Tarn acts on files only.</source>
        <translation>%1 n&apos;est pas un fichier : c&apos;est un tube, un périphérique ou une socket. Tarn ne traite que des fichiers.</translation>
    </message>
    <message>
        <source>Tarn may not read the file %1.</source>
        <translation>Tarn n&apos;a pas le droit de lire le fichier %1.</translation>
    </message>
    <message>
        <source>Tarn takes one file at a time. Please drop a single file.</source>
        <translation>Tarn prend un seul fichier à la fois. Veuillez déposer un seul fichier.</translation>
    </message>
    <message>
        <source>a text editor</source>
        <translation>un éditeur de texte</translation>
    </message>
    <message>
        <source>a word processor or text editor</source>
        <translation>un traitement de texte ou un éditeur de texte</translation>
    </message>
    <message>
        <source>Tarn&apos;s help</source>
        <translation>l&apos;aide de Tarn</translation>
    </message>
    <message>
        <source>the guide to PGP command lines</source>
        <translation>le guide des lignes de commande PGP</translation>
    </message>
    <message>
        <source>GnuPG&apos;s manual</source>
        <translation>le manuel de GnuPG</translation>
    </message>
    <message>
        <source>Tarn could not find a program on this computer to open %1.</source>
        <translation>Tarn n&apos;a trouvé aucun programme sur cet ordinateur pour ouvrir %1.</translation>
    </message>
    <message>
        <source> It is the file %1.</source>
        <translation> Il s&apos;agit du fichier %1.</translation>
    </message>
    <message>
        <source> In a terminal, &apos;man %1&apos; shows it too.</source>
        <translation> Dans un terminal, « man %1 » l&apos;affiche aussi.</translation>
    </message>
    <message>
        <source>Tarn found an Error</source>
        <translation>Tarn a trouvé une erreur</translation>
    </message>
    <message>
        <source>Missing Information</source>
        <translation>Information manquante</translation>
    </message>
    <message>
        <source>Tarn has a problem</source>
        <translation>Tarn a un problème</translation>
    </message>
    <message>
        <source>Tarn Settings</source>
        <translation>Paramètres de Tarn</translation>
    </message>
    <message>
        <source>Error while trying to read settings from TARN.INI file</source>
        <translation>Erreur lors de la lecture des paramètres du fichier TARN.INI</translation>
    </message>
    <message>
        <source>Error while trying to save settings to TARN.INI file</source>
        <translation>Erreur lors de l&apos;enregistrement des paramètres dans le fichier TARN.INI</translation>
    </message>
    <message>
        <source>File Error while trying to read SRUN.BAT</source>
        <translation>Erreur de fichier lors de la lecture de SRUN.BAT</translation>
    </message>
    <message>
        <source>File Error while writting PGP Path to SRUN.BAT</source>
        <translation>Erreur de fichier lors de l&apos;écriture du chemin de PGP dans SRUN.BAT</translation>
    </message>
    <message>
        <source>Since PGP is executed in DOS, its path cannot contain a space. Please either type the DOS name of the directory (e.g. C:\PROGRA~1\PGP.EXE for C:\Program Files\PGP.EXE) or add the directory to your path in AUTOEXEC.BAT and type only PGP.EXE here.</source>
        <translation>PGP étant exécuté sous DOS, son chemin ne peut pas contenir d&apos;espace. Veuillez soit taper le nom DOS du répertoire (par exemple C:\PROGRA~1\PGP.EXE pour C:\Program Files\PGP.EXE), soit ajouter le répertoire à votre chemin dans AUTOEXEC.BAT et taper ici seulement PGP.EXE.</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Erreur de fichier</translation>
    </message>
    <message>
        <source>Error while initializing Tarn</source>
        <translation>Erreur lors du démarrage de Tarn</translation>
    </message>
    <message>
        <source>Settings were saved</source>
        <translation>Les paramètres ont été enregistrés</translation>
    </message>
    <message>
        <source>Please type in the file name</source>
        <translation>Veuillez taper le nom du fichier</translation>
    </message>
    <message>
        <source>Please type in the name of the user for whom you are encrypting the file.</source>
        <translation>Veuillez taper le nom de l&apos;utilisateur pour qui vous chiffrez le fichier.</translation>
    </message>
    <message>
        <source>Please type in the file name.</source>
        <translation>Veuillez taper le nom du fichier.</translation>
    </message>
    <message>
        <source>This file name cannot be passed on exactly as it is typed, so nothing was started. Please choose the file from the file list.</source>
        <translation>Ce nom de fichier ne peut pas être transmis exactement tel qu&apos;il est tapé, rien n&apos;a donc été lancé. Veuillez choisir le fichier dans la liste des fichiers.</translation>
    </message>
    <message>
        <source>PGP receives only nine words after the launcher script, and this command has more, so it was not started. Please shorten the list of user IDs.</source>
        <translation>PGP ne reçoit que neuf mots après le script de lancement, et cette commande en a plus : elle n&apos;a donc pas été lancée. Veuillez raccourcir la liste des identités.</translation>
    </message>
    <message>
        <source>Tarn already runs in %1 but does not answer. No second Tarn was started, since the two would both write tarn.ini there. Close the Tarn that runs (or end it if it hangs), then start Tarn again.</source>
        <translation>Tarn tourne déjà dans %1 mais ne répond pas. Aucun second Tarn n&apos;a été lancé, car les deux y écriraient tarn.ini. Fermez le Tarn qui tourne (ou arrêtez-le s&apos;il est bloqué), puis relancez Tarn.</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Path to PGP.EXE</source>
        <translation>Chemin de PGP.EXE</translation>
    </message>
    <message>
        <source>Defaults for Encryption Window</source>
        <translation>Par défaut pour chiffrer</translation>
    </message>
    <message>
        <source>Defaults for Decryption Window</source>
        <translation>Par défaut pour déchiffrer</translation>
    </message>
    <message>
        <source>Defaults for Signing Files</source>
        <translation>Par défaut pour signer</translation>
    </message>
    <message>
        <source>Defaults for Extracting Keys</source>
        <translation>Par défaut pour exporter</translation>
    </message>
    <message>
        <source>&amp;ASCII Output</source>
        <translation>Sortie &amp;ASCII</translation>
    </message>
    <message>
        <source>&amp;Wipe Out the Original</source>
        <translation>&amp;Détruire l&apos;original</translation>
    </message>
    <message>
        <source>&amp;Sign the output</source>
        <translation>&amp;Signer la sortie</translation>
    </message>
    <message>
        <source>&amp;Idea (TM) encryption</source>
        <translation>Chiffrement &amp;Idea (TM)</translation>
    </message>
    <message>
        <source>&amp;Leave Signature Intact</source>
        <translation>&amp;Laisser la signature</translation>
    </message>
    <message>
        <source>&amp;View on Screen</source>
        <translation>Affic&amp;her à l&apos;écran</translation>
    </message>
    <message>
        <source>S&amp;eparate Signature and Store it</source>
        <translation>Séparer et &amp;garder la signature</translation>
    </message>
    <message>
        <source>Save to Original &amp;File Name</source>
        <translation>Nom de &amp;fichier d&apos;origine</translation>
    </message>
    <message>
        <source>Se&amp;parate Signature</source>
        <translation>Signature sé&amp;parée</translation>
    </message>
    <message>
        <source>ASCII &amp;Output</source>
        <translation>So&amp;rtie ASCII</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>&amp;Browse ...</source>
        <translation>Par&amp;courir ...</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnuler</translation>
    </message>
</context>
<context>
    <name>SignWindow</name>
    <message>
        <source>Sign a File</source>
        <translation>Signer un fichier</translation>
    </message>
    <message>
        <source>&amp;Separate Signature from Message</source>
        <translation>Signature sé&amp;parée du message</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnuler</translation>
    </message>
</context>
<context>
    <name>WipeWindow</name>
    <message>
        <source>Wipe Out a File</source>
        <translation>Détruire un fichier</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;nnuler</translation>
    </message>
</context>
</TS>
