<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>AboutWindow</name>
    <message>
        <source>About Tarn ...</source>
        <translation>Acerca de Tarn ...</translation>
    </message>
    <message>
        <source>Tarn 1.2 for Windows 95</source>
        <translation>Tarn 1.2 para Windows 95</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
</context>
<context>
    <name>Accessibility</name>
    <message>
        <source>Files</source>
        <translation>Archivos</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Carpetas</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Unidades</translation>
    </message>
    <message>
        <source>Open padlock</source>
        <translation>Candado abierto</translation>
    </message>
    <message>
        <source>Closed padlock</source>
        <translation>Candado cerrado</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>%1 menu</source>
        <translation>menú %1</translation>
    </message>
    <message>
        <source>key ID %1</source>
        <translation>ID de clave %1</translation>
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
        <translation>Añadir una clave a un anillo de claves</translation>
    </message>
    <message>
        <source>(Key Ring) :</source>
        <translation>(Anillo):</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
<context>
    <name>BrowseWindow</name>
    <message>
        <source>Path to PGP.EXE</source>
        <translation>Ruta de PGP.EXE</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
<context>
    <name>DecryptWindow</name>
    <message>
        <source>Decrypt a File</source>
        <translation>Descifrar un archivo</translation>
    </message>
    <message>
        <source>&amp;Leave Signature Intact</source>
        <translation>&amp;Mantener la firma</translation>
    </message>
    <message>
        <source>&amp;Separate Signature and Store it</source>
        <translation>Separar y &amp;guardar la firma</translation>
    </message>
    <message>
        <source>&amp;View on Screen</source>
        <translation>&amp;Ver en pantalla</translation>
    </message>
    <message>
        <source>Save to Original &amp;File Name</source>
        <translation>Nombre de archivo &amp;original</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
<context>
    <name>EncryptWindow</name>
    <message>
        <source>Encrypt a File </source>
        <translation>Cifrar un archivo</translation>
    </message>
    <message>
        <source>&amp;ASCII Output</source>
        <translation>Salida A&amp;SCII</translation>
    </message>
    <message>
        <source>&amp;Wipe Out the Original</source>
        <translation>&amp;Destruir el original</translation>
    </message>
    <message>
        <source>&amp;Sign the Output</source>
        <translation>&amp;Firmar la salida</translation>
    </message>
    <message>
        <source>&amp;Idea (TM) Encryption</source>
        <translation>Cifrado &amp;Idea (TM)</translation>
    </message>
    <message>
        <source>User(s) ID</source>
        <translation>ID(s) de usuario</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>File Name:</source>
        <translation>Archivo:</translation>
    </message>
</context>
<context>
    <name>KeyDialogs</name>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>User ID :</source>
        <translation>ID de usuario:</translation>
    </message>
    <message>
        <source>(Key Ring) :</source>
        <translation>(Anillo):</translation>
    </message>
    <message>
        <source>Remove a Key from KeyRing</source>
        <translation>Eliminar una clave del anillo de claves</translation>
    </message>
    <message>
        <source>&amp;Zrusit</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Change Password or User ID</source>
        <translation>Cambiar la frase contraseña o el ID de usuario</translation>
    </message>
    <message>
        <source>Edit User Trust Parameters</source>
        <translation>Editar los valores de confianza</translation>
    </message>
    <message>
        <source>View the Contents of a KeyRing</source>
        <translation>Ver el contenido de un anillo de claves</translation>
    </message>
    <message>
        <source>(User ID) :</source>
        <translation>(ID de usuario):</translation>
    </message>
    <message>
        <source>Remove User&apos;s Signature on a KeyRing</source>
        <translation>Eliminar la firma de un usuario en un anillo de claves</translation>
    </message>
    <message>
        <source>Sign Someone&apos;s Public Key</source>
        <translation>Firmar la clave pública de otra persona</translation>
    </message>
    <message>
        <source>His/Her User ID :</source>
        <translation>ID del otro:</translation>
    </message>
    <message>
        <source>(Your User ID) :</source>
        <translation>(Su propio ID):</translation>
    </message>
    <message>
        <source>Extract a Key to a File</source>
        <translation>Exportar una clave a un archivo</translation>
    </message>
    <message>
        <source>(Key File) :</source>
        <translation>(Archivo):</translation>
    </message>
    <message>
        <source>&amp;Ascii Output</source>
        <translation>Salida A&amp;SCII</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
</context>
<context>
    <name>KeyPanelWindow</name>
    <message>
        <source>&amp;Generate New Key</source>
        <translation>&amp;Generar una clave nueva</translation>
    </message>
    <message>
        <source>&amp;Add Key</source>
        <translation>&amp;Añadir una clave</translation>
    </message>
    <message>
        <source>&amp;Remove Key</source>
        <translation>&amp;Eliminar una clave</translation>
    </message>
    <message>
        <source>&amp;Change UserID or Password</source>
        <translation>&amp;Cambiar ID o contraseña</translation>
    </message>
    <message>
        <source>&amp;Extract Key </source>
        <translation>E&amp;xportar una clave</translation>
    </message>
    <message>
        <source>&amp;View Keys</source>
        <translation>&amp;Ver las claves</translation>
    </message>
    <message>
        <source>C&amp;heck Signatures</source>
        <translation>Com&amp;probar las firmas</translation>
    </message>
    <message>
        <source>&amp;Sign a Key</source>
        <translation>&amp;Firmar una clave</translation>
    </message>
    <message>
        <source>Re&amp;move Signature</source>
        <translation>Eli&amp;minar una firma</translation>
    </message>
    <message>
        <source>Edit &amp;User Trust Parameters</source>
        <translation>Editar la co&amp;nfianza</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>Ce&amp;rrar</translation>
    </message>
    <message>
        <source>Key Management</source>
        <translation>Gestión de claves</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>Open &amp;Notepad</source>
        <translation>Abrir el &amp;Bloc de notas</translation>
    </message>
    <message>
        <source>Open &amp;WordPad</source>
        <translation>Abrir &amp;WordPad</translation>
    </message>
    <message>
        <source>Wipe &amp;Out a File ...</source>
        <translation>&amp;Destruir un archivo ...</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&amp;PGP Operations</source>
        <translation>Operaciones &amp;PGP</translation>
    </message>
    <message>
        <source>&amp;Encrypt a File ...</source>
        <translation>&amp;Cifrar un archivo ...</translation>
    </message>
    <message>
        <source>&amp;Decrypt a File ...</source>
        <translation>&amp;Descifrar un archivo ...</translation>
    </message>
    <message>
        <source>&amp;Sign a File ...</source>
        <translation>&amp;Firmar un archivo ...</translation>
    </message>
    <message>
        <source>&amp;Key Management</source>
        <translation>&amp;Gestión de claves</translation>
    </message>
    <message>
        <source>&amp;Settings</source>
        <translation>&amp;Configuración</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>Tarn  &amp;Help ...</source>
        <translation>A&amp;yuda de Tarn ...</translation>
    </message>
    <message>
        <source>PGP &amp;User&apos;s Guide Vol 1 ...</source>
        <translation>Guía del usuario de PGP vol. &amp;1 ...</translation>
    </message>
    <message>
        <source>PGP U&amp;ser&apos;s Guide Vol 2 ... </source>
        <translation>Guía del usuario de PGP vol. &amp;2 ...</translation>
    </message>
    <message>
        <source>&amp;About Tarn ...</source>
        <translation>&amp;Acerca de Tarn ...</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>There is no file %1.</source>
        <translation>No existe el archivo %1.</translation>
    </message>
    <message>
        <source>%1 is a folder. Tarn acts on one file at a time.</source>
        <translation>%1 es una carpeta. Tarn trabaja con un solo archivo cada vez.</translation>
    </message>
    <message>
        <source>%1 is not a file: it is a pipe, a device or a socket. Tarn acts on files only.</source>
        <translation>%1 no es un archivo: es una tubería, un dispositivo o un socket. Tarn solo trabaja con archivos.</translation>
    </message>
    <message>
        <source>Tarn may not read the file %1.</source>
        <translation>Tarn no tiene permiso para leer el archivo %1.</translation>
    </message>
    <message>
        <source>Tarn takes one file at a time. Please drop a single file.</source>
        <translation>Tarn acepta un solo archivo cada vez. Suelte un único archivo.</translation>
    </message>
    <message>
        <source>a text editor</source>
        <translation>un editor de texto</translation>
    </message>
    <message>
        <source>a word processor or text editor</source>
        <translation>un procesador de textos o un editor de texto</translation>
    </message>
    <message>
        <source>Tarn&apos;s help</source>
        <translation>la ayuda de Tarn</translation>
    </message>
    <message>
        <source>the guide to PGP command lines</source>
        <translation>la guía de las líneas de órdenes de PGP</translation>
    </message>
    <message>
        <source>GnuPG&apos;s manual</source>
        <translation>el manual de GnuPG</translation>
    </message>
    <message>
        <source>Tarn could not find a program on this computer to open %1.</source>
        <translation>Tarn no ha encontrado en este equipo ningún programa para abrir %1.</translation>
    </message>
    <message>
        <source> It is the file %1.</source>
        <translation> Es el archivo %1.</translation>
    </message>
    <message>
        <source> In a terminal, &apos;man %1&apos; shows it too.</source>
        <translation> En un terminal, «man %1» también lo muestra.</translation>
    </message>
    <message>
        <source>Tarn found an Error</source>
        <translation>Tarn ha encontrado un error</translation>
    </message>
    <message>
        <source>Missing Information</source>
        <translation>Falta información</translation>
    </message>
    <message>
        <source>Tarn has a problem</source>
        <translation>Tarn tiene un problema</translation>
    </message>
    <message>
        <source>Tarn Settings</source>
        <translation>Configuración de Tarn</translation>
    </message>
    <message>
        <source>Error while trying to read settings from TARN.INI file</source>
        <translation>Error al leer la configuración del archivo TARN.INI</translation>
    </message>
    <message>
        <source>Error while trying to save settings to TARN.INI file</source>
        <translation>Error al guardar la configuración en el archivo TARN.INI</translation>
    </message>
    <message>
        <source>File Error while trying to read SRUN.BAT</source>
        <translation>Error de archivo al leer SRUN.BAT</translation>
    </message>
    <message>
        <source>File Error while writting PGP Path to SRUN.BAT</source>
        <translation>Error de archivo al escribir la ruta de PGP en SRUN.BAT</translation>
    </message>
    <message>
        <source>Since PGP is executed in DOS, its path cannot contain a space. Please either type the DOS name of the directory (e.g. C:\PROGRA~1\PGP.EXE for C:\Program Files\PGP.EXE) or add the directory to your path in AUTOEXEC.BAT and type only PGP.EXE here.</source>
        <translation>Como PGP se ejecuta en DOS, su ruta no puede contener espacios. Escriba el nombre DOS del directorio (p. ej. C:\PROGRA~1\PGP.EXE para C:\Program Files\PGP.EXE) o añada el directorio a su ruta en AUTOEXEC.BAT y escriba aquí solo PGP.EXE.</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>Error de archivo</translation>
    </message>
    <message>
        <source>Error while initializing Tarn</source>
        <translation>Error al iniciar Tarn</translation>
    </message>
    <message>
        <source>Settings were saved</source>
        <translation>Se ha guardado la configuración</translation>
    </message>
    <message>
        <source>Please type in the file name</source>
        <translation>Escriba el nombre del archivo</translation>
    </message>
    <message>
        <source>Please type in the name of the user for whom you are encrypting the file.</source>
        <translation>Escriba el nombre del usuario para quien cifra el archivo.</translation>
    </message>
    <message>
        <source>Please type in the file name.</source>
        <translation>Escriba el nombre del archivo.</translation>
    </message>
    <message>
        <source>This file name cannot be passed on exactly as it is typed, so nothing was started. Please choose the file from the file list.</source>
        <translation>Este nombre de archivo no puede pasarse exactamente tal como está escrito, así que no se ha iniciado nada. Elija el archivo en la lista de archivos.</translation>
    </message>
    <message>
        <source>PGP receives only nine words after the launcher script, and this command has more, so it was not started. Please shorten the list of user IDs.</source>
        <translation>PGP recibe solo nueve palabras después del script de inicio, y esta orden tiene más, así que no se ha iniciado. Acorte la lista de ID de usuario.</translation>
    </message>
    <message>
        <source>Tarn already runs in %1 but does not answer. No second Tarn was started, since the two would both write tarn.ini there. Close the Tarn that runs (or end it if it hangs), then start Tarn again.</source>
        <translation>Tarn ya se está ejecutando en %1, pero no responde. No se ha iniciado un segundo Tarn, porque los dos escribirían allí tarn.ini. Cierre el Tarn que se está ejecutando (o termínelo si está bloqueado) y vuelva a iniciar Tarn.</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Path to PGP.EXE</source>
        <translation>Ruta de PGP.EXE</translation>
    </message>
    <message>
        <source>Defaults for Encryption Window</source>
        <translation>Valores para cifrar</translation>
    </message>
    <message>
        <source>Defaults for Decryption Window</source>
        <translation>Valores para descifrar</translation>
    </message>
    <message>
        <source>Defaults for Signing Files</source>
        <translation>Valores para firmar</translation>
    </message>
    <message>
        <source>Defaults for Extracting Keys</source>
        <translation>Valores para exportar</translation>
    </message>
    <message>
        <source>&amp;ASCII Output</source>
        <translation>Salida A&amp;SCII</translation>
    </message>
    <message>
        <source>&amp;Wipe Out the Original</source>
        <translation>&amp;Destruir el original</translation>
    </message>
    <message>
        <source>&amp;Sign the output</source>
        <translation>&amp;Firmar la salida</translation>
    </message>
    <message>
        <source>&amp;Idea (TM) encryption</source>
        <translation>Cifrado &amp;Idea (TM)</translation>
    </message>
    <message>
        <source>&amp;Leave Signature Intact</source>
        <translation>&amp;Mantener la firma</translation>
    </message>
    <message>
        <source>&amp;View on Screen</source>
        <translation>&amp;Ver en pantalla</translation>
    </message>
    <message>
        <source>S&amp;eparate Signature and Store it</source>
        <translation>Separar y &amp;guardar la firma</translation>
    </message>
    <message>
        <source>Save to Original &amp;File Name</source>
        <translation>Nombre de archivo &amp;original</translation>
    </message>
    <message>
        <source>Se&amp;parate Signature</source>
        <translation>Firma se&amp;parada</translation>
    </message>
    <message>
        <source>ASCII &amp;Output</source>
        <translation>Sa&amp;lida ASCII</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>&amp;Browse ...</source>
        <translation>&amp;Examinar ...</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
<context>
    <name>SignWindow</name>
    <message>
        <source>Sign a File</source>
        <translation>Firmar un archivo</translation>
    </message>
    <message>
        <source>&amp;Separate Signature from Message</source>
        <translation>Firma &amp;separada del mensaje</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
<context>
    <name>WipeWindow</name>
    <message>
        <source>Wipe Out a File</source>
        <translation>Destruir un archivo</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
</TS>
