// Keys, letters and signatures made by OpenPGP.js, and its reading of what tarn-pgp makes, for
// the tests; one command a run:
//   key KIND "Name <mail>" PASS SECRET-OUT PUBLIC-OUT   (PASS "" leaves it open), KIND one of
//       v6 v6argon v4 v4aead, v4aead-rsa v4aead-p256 (AEAD-protected RSA and NIST P-256 keys),
//       v4-ed25519 v4-ed448 (version 4 keys of RFC 9580's own algorithms)
//   encrypt PUBLIC[,PUBLIC...] IN OUT [NAME]        binary; SEIPD v2 when every key asks for it
//   encrypt-signed PUBLIC SECRET[,SECRET...] PASS IN OUT
//   password PASS IN OUT aead|plain                  SKESK v6 + SEIPD v2, or v4 + v1
//   sign SECRET[,SECRET...] PASS IN OUT inline|clear|detached
//   decrypt SECRET PASS IN OUT
//   verify PUBLIC[,PUBLIC...] IN [SIGNATURE]         one line per signature, GOOD or BAD KEYID
//   fingerprint PUBLIC                               its primary key's, in lower-case hex
//   binary PUBLIC OUT                                the key without armour
import * as openpgp from 'openpgp';
import fs from 'fs';

const [, , command, ...words] = process.argv;
const bytes = (file) => new Uint8Array(fs.readFileSync(file));
const text = (file) => fs.readFileSync(file).toString('latin1');
const armoured = (file) => text(file).includes('-----BEGIN PGP');

async function publicKey(file) {
    return armoured(file) ? openpgp.readKey({armoredKey: text(file)})
                          : openpgp.readKey({binaryKey: bytes(file)});
}

async function secretKey(file, passphrase) {
    const key = armoured(file) ? await openpgp.readPrivateKey({armoredKey: text(file)})
                               : await openpgp.readPrivateKey({binaryKey: bytes(file)});
    return key.isDecrypted() ? key : openpgp.decryptKey({privateKey: key, passphrase});
}

async function message(file) {
    if (text(file).includes('-----BEGIN PGP SIGNED MESSAGE')) {
        return openpgp.readCleartextMessage({cleartextMessage: text(file)});
    }
    return armoured(file) ? openpgp.readMessage({armoredMessage: text(file)})
                          : openpgp.readMessage({binaryMessage: bytes(file)});
}

const literal = (file, name) =>
    openpgp.createMessage({binary: bytes(file), filename: name ?? file.split('/').pop()});
const all = (list, read, ...rest) => Promise.all(list.split(',').map((f) => read(f, ...rest)));

// v4 keys keep OpenPGP.js's default EdDSA and ECDH (curve25519Legacy), which GnuPG reads.
const kinds = {
    v6: {config: {v6Keys: true, aeadProtect: true}},
    v6argon: {config: {v6Keys: true, aeadProtect: true, s2kType: openpgp.enums.s2k.argon2}},
    v4: {config: {}},
    v4aead: {config: {aeadProtect: true}},
    'v4aead-rsa': {config: {aeadProtect: true}, type: 'rsa', rsaBits: 2048},
    'v4aead-p256': {config: {aeadProtect: true}, type: 'ecc', curve: 'nistP256'},
    'v4-ed25519': {config: {}, type: 'curve25519'},
    'v4-ed448': {config: {}, type: 'curve448'},
};

if (command === 'key') {
    const [kind, userId, passphrase, secretOut, publicOut] = words;
    const [, name, email] = /^(.*?)\s*<(.*)>$/.exec(userId);
    const {config, ...shape} = kinds[kind];
    const made = await openpgp.generateKey({
        userIDs: [{name, email}],
        passphrase: passphrase || undefined,
        format: 'armored',
        config,
        ...shape,
    });
    fs.writeFileSync(secretOut, made.privateKey);
    fs.writeFileSync(publicOut, made.publicKey);
} else if (command === 'encrypt') {
    const [publics, input, output, name] = words;
    fs.writeFileSync(output, await openpgp.encrypt({
        message: await literal(input, name),
        encryptionKeys: await all(publics, publicKey),
        format: 'binary',
    }));
} else if (command === 'encrypt-signed') {
    const [publics, secrets, passphrase, input, output] = words;
    fs.writeFileSync(output, await openpgp.encrypt({
        message: await literal(input),
        encryptionKeys: await all(publics, publicKey),
        signingKeys: await all(secrets, secretKey, passphrase),
        format: 'binary',
    }));
} else if (command === 'password') {
    const [passphrase, input, output, mode] = words;
    fs.writeFileSync(output, await openpgp.encrypt({
        message: await literal(input),
        passwords: [passphrase],
        format: 'binary',
        config: {aeadProtect: mode === 'aead'},
    }));
} else if (command === 'sign') {
    const [secrets, passphrase, input, output, mode] = words;
    const signingKeys = await all(secrets, secretKey, passphrase);
    if (mode === 'clear') {
        const clear = await openpgp.createCleartextMessage({text: fs.readFileSync(input, 'utf8')});
        fs.writeFileSync(output, await openpgp.sign({message: clear, signingKeys}));
    } else {
        fs.writeFileSync(output, await openpgp.sign({
            message: await literal(input),
            signingKeys,
            detached: mode === 'detached',
            format: 'binary',
        }));
    }
} else if (command === 'decrypt') {
    const [secret, passphrase, input, output] = words;
    const {data} = await openpgp.decrypt({
        message: await message(input),
        decryptionKeys: await secretKey(secret, passphrase),
        format: 'binary',
    });
    fs.writeFileSync(output, data);
} else if (command === 'verify') {
    const [publics, input, signatureFile] = words;
    const verificationKeys = await all(publics, publicKey);
    let result;
    if (signatureFile) {
        const signature = armoured(signatureFile)
            ? await openpgp.readSignature({armoredSignature: text(signatureFile)})
            : await openpgp.readSignature({binarySignature: bytes(signatureFile)});
        result = await openpgp.verify({
            message: await openpgp.createMessage({binary: bytes(input)}),
            signature,
            verificationKeys,
        });
    } else {
        const read = await message(input);
        const cleartext = text(input).includes('-----BEGIN PGP SIGNED MESSAGE');
        result = await openpgp.verify({message: read, verificationKeys,
                                       ...(cleartext ? {} : {format: 'binary'})});
    }
    let bad = false;
    for (const signature of result.signatures) {
        try {
            await signature.verified;
            console.log('GOOD ' + signature.keyID.toHex().toUpperCase());
        } catch (error) {
            bad = true;
            console.log('BAD ' + signature.keyID.toHex().toUpperCase() + ' ' + error.message);
        }
    }
    process.exit(bad ? 1 : 0);
} else if (command === 'binary') {
    fs.writeFileSync(words[1], (await publicKey(words[0])).write());
} else if (command === 'fingerprint') {
    console.log((await publicKey(words[0])).getFingerprint());
} else {
    console.error('unknown command ' + command);
    process.exit(2);
}
